/*
 * Tests where the menu box lands. Through a scripted runtime, it also checks that the dropdown
 * opens, shows its options, publishes the chosen one, and closes on a press outside or on Escape.
 */
#include "platform/gui_toolkit/elements/dropdown.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

TEST(DropdownMenu, TwentyFiveItemsOfTheEditorsListFitAnEditorWindowWherever) {
    // Text size 11 at line height 1.3 with padding 4 above and below, border 1.
    const float item = 11 * 1.3f + 8;
    const Size window{900, 580};
    // At field_y 0 the 559.5-high menu fits neither below (22.3 + 559.5 > 580) nor above, so it is
    // pinned at y 20.5 and overlaps the field.
    for (float field_y : {0.0f, 60.0f, 250.0f, 500.0f, 556.0f}) {
        Rect field{300, field_y, 150, item};
        Rect menu = dropdown_menu_bounds(field, 25, item, 1, window);
        EXPECT_FLOAT_EQ(menu.height, 25 * item + 2) << field_y;
        EXPECT_GE(menu.y, 0) << field_y;
        EXPECT_LE(menu.bottom(), window.height) << field_y;
    }
    // Below when it fits, above when only that fits.
    EXPECT_FLOAT_EQ(dropdown_menu_bounds({0, 10, 100, 20}, 4, 20, 1, window).y, 30);
    EXPECT_FLOAT_EQ(dropdown_menu_bounds({0, 540, 100, 20}, 4, 20, 1, window).y, 540 - 82);
    // Taller than the window: as tall as the window, to be scrolled.
    EXPECT_FLOAT_EQ(dropdown_menu_bounds({0, 10, 100, 20}, 100, 20, 1, window).height, 580);
}

class DropdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = std::make_unique<ScriptedApp>();
        // The app's variant is both the selected index and what select messages set, so a choice
        // shows up as the field's text after the rebuild.
        app->build = [](const ScriptedApp& a) -> Element<M> {
            std::vector<std::string> options{"Room", "Hall", "Plate"};
            return pin<M>(dropdown<M>(options, std::size_t(a.variant),
                                      [](std::size_t i) { return "select " + std::to_string(i); })
                              .text_size(11)
                              .width(SizeRule::fixed(120)),
                          {50, 40});
        };
        app->react = [](ScriptedApp& a, const M& m) {
            if (m.rfind("select ", 0) == 0) {
                a.variant = std::stoi(m.substr(7));
            }
            return UiTask<M>::none();
        };
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{400, 300});
    }
    // Moving first gives the runtime a pointer position for the press to hit.
    void press_at(Point p) {
        rt->dispatch(UiEvent::pointer_moved(p), clock.next());
        rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
        rt->dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    }
    std::vector<std::string> painted_texts() {
        RecordingPainter painter;
        rt->paint(painter);
        std::vector<std::string> out;
        for (const RecordedText& t : painter.texts()) {
            out.push_back(t.text);
        }
        return out;
    }
    // The field is 11 * 1.3 + 8 = 22.3 high at (50, 40); items follow below it.
    static Point item(int i) { return {100, 40 + 22.3f + 1 + 22.3f * float(i) + 11}; }

    TestClock clock;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
};

TEST_F(DropdownTest, OpensOnPressShowsEveryOptionAndSelectsThePressedOne) {
    // Closed, only the field's selected text is painted.
    EXPECT_EQ(painted_texts(), (std::vector<std::string>{"Room"}));
    press_at({60, 50});
    // Open, the field's text comes first and the menu's three items after it.
    EXPECT_EQ(painted_texts(), (std::vector<std::string>{"Room", "Room", "Hall", "Plate"}));
    rt->dispatch(UiEvent::pointer_moved(item(2)), clock.next());
    EXPECT_EQ(rt->cursor_shape(), CursorShape::PointingHand);
    press_at(item(2));
    // The rebuild then shows option 2 in the field, and the menu is gone.
    EXPECT_EQ(rt->app().received, (std::vector<M>{"select 2"}));
    EXPECT_EQ(painted_texts(), (std::vector<std::string>{"Plate"}));
}

TEST_F(DropdownTest, PressOutsideOrEscapeClosesWithoutChoosingAndThePressGoesNoFurther) {
    press_at({60, 50});
    // This corner lies outside both the field and the menu.
    press_at({350, 280});
    EXPECT_EQ(painted_texts().size(), 1u);
    press_at({60, 50});
    rt->dispatch(
        UiEvent::key_pressed(Key::named_key(NamedKey::Escape), PhysicalKey::Escape, "", {}),
        clock.next());
    EXPECT_EQ(painted_texts().size(), 1u);
    // A press on the field while the menu is open closes it (and does not reopen).
    press_at({60, 50});
    // This press lands on the field, outside the menu.
    press_at({60, 50});
    EXPECT_EQ(painted_texts().size(), 1u);
    EXPECT_TRUE(rt->app().received.empty());
}

} // namespace
} // namespace platform::gui
