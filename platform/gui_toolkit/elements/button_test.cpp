/*
 * Drives a Button through a scripted runtime and reads its status back from the colour it paints.
 * status_colour stores the status number divided by ten in the red channel. painted_status
 * multiplies the first recorded box's red by ten and rounds, so status 2 paints red 0.2 and reads
 * back as 2.
 */
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

// Each status paints its own colour, so the painted box tells the status.
ButtonStyle status_colour(ButtonStatus s) {
    ButtonStyle style;
    style.background = Colour{float(int(s)) / 10.0f, 0, 0, 1};
    return style;
}

class ButtonTest : public ::testing::Test {
protected:
    void start(bool enabled) {
        auto app = std::make_unique<ScriptedApp>();
        app->build = [enabled](const ScriptedApp&) -> Element<M> {
            auto b =
                button<M>(space(SizeRule::fixed(40), SizeRule::fixed(20))).style(status_colour);
            // Without on_press the button holds no message and is Disabled.
            if (enabled) {
                b.on_press("pressed");
            }
            // The button's top-left corner is at (10,10), and it spans its 40 by 20 content plus
            // padding. So (20,20) is over it, while (200,150) in the 300 by 200 window is well
            // outside.
            return pin<M>(std::move(b), {10, 10});
        };
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{300, 200});
    }
    ButtonStatus painted_status() {
        RecordingPainter painter;
        rt->paint(painter);
        return ButtonStatus(
            int(std::lround(std::get<Colour>(painter.boxes().at(0).background).r * 10)));
    }
    // Each event is stamped with the next time from the test clock.
    void event(UiEvent e) { rt->dispatch(e, clock.next()); }

    TestClock clock;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
};

TEST_F(ButtonTest, StatusFollowsPointerAndPressAndTheMessageGoesOutOnReleaseOver) {
    start(true);
    EXPECT_EQ(painted_status(), ButtonStatus::Active);
    event(UiEvent::pointer_moved({20, 20}));
    EXPECT_EQ(painted_status(), ButtonStatus::Hovered);
    EXPECT_EQ(rt->cursor_shape(), CursorShape::PointingHand);
    event(UiEvent::button_pressed(MouseButton::Left));
    EXPECT_EQ(painted_status(), ButtonStatus::Pressed);
    event(UiEvent::button_released(MouseButton::Left));
    EXPECT_EQ(rt->app().received, (std::vector<M>{"pressed"}));
    // Pressed, then released elsewhere: nothing.
    event(UiEvent::button_pressed(MouseButton::Left));
    event(UiEvent::pointer_moved({200, 150}));
    event(UiEvent::button_released(MouseButton::Left));
    EXPECT_EQ(rt->app().received.size(), 1u);
    EXPECT_EQ(painted_status(), ButtonStatus::Active);
}

TEST_F(ButtonTest, WithoutAMessageItIsDisabled) {
    start(false);
    event(UiEvent::pointer_moved({20, 20}));
    event(UiEvent::button_pressed(MouseButton::Left));
    event(UiEvent::button_released(MouseButton::Left));
    EXPECT_EQ(painted_status(), ButtonStatus::Disabled);
    EXPECT_EQ(rt->cursor_shape(), CursorShape::None);
    EXPECT_TRUE(rt->app().received.empty());
}

} // namespace
} // namespace platform::gui
