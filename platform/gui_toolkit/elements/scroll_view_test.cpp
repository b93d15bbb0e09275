/*
 * Checks scroll_geometry's numbers directly, then a 100 by 100 scroll view over ten 30-high rows,
 * 300 pixels in all, through a scripted runtime. The row whose enter arrives after a pointer move
 * shows where the content sits. Row i covers y 30·i to 30·i + 30, and the offset shifts that range
 * up.
 */
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/scroll_view.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

TEST(ScrollGeometry, ThumbShowsTheVisiblePartAndNoBarWhileContentFits) {
    ScrollbarStyle style; // width 6, margin 2
    ScrollGeometry fits = scroll_geometry({0, 0, 100, 200}, 150, 0, style);
    EXPECT_FLOAT_EQ(fits.rail.height, 0);
    ScrollGeometry g = scroll_geometry({0, 0, 100, 200}, 400, 200, style);
    EXPECT_FLOAT_EQ(g.max_offset, 200);
    // The rail sits at 100 - 2 - 6 and is 200 - 2·2 = 196 high, so the thumb is 196 times the
    // visible half.
    EXPECT_FLOAT_EQ(g.rail.x, 92);
    EXPECT_FLOAT_EQ(g.thumb.height, 196 * 200.0f / 400);
    EXPECT_FLOAT_EQ(g.thumb.bottom(), g.rail.bottom()); // scrolled to the end
}

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = std::make_unique<ScriptedApp>();
        app->build = [](const ScriptedApp&) -> Element<M> {
            auto rows = column<M>();
            for (int i = 0; i < 10; ++i) {
                rows.push(pointer_area<M>(space(SizeRule::fill(), SizeRule::fixed(30)))
                              .on_enter("enter " + std::to_string(i)));
            }
            return scroll_view<M>(std::move(rows))
                .width(SizeRule::fixed(100))
                .height(SizeRule::fixed(100));
        };
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{400, 300});
    }
    std::vector<M> take() {
        std::vector<M> out;
        out.swap(rt->app().received);
        return out;
    }

    TestClock clock;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
};

TEST_F(ScrollViewTest,
       WheelScrollsByLinesOrPixelsWithinTheContentAndMovesTheContentUnderThePointer) {
    rt->dispatch(UiEvent::pointer_moved({20, 10}), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"enter 0"}));
    // A move after each scroll makes the rows re-check hover at the new offset; y 11 + 40 = 51
    // lies in row 1.
    rt->dispatch(UiEvent::wheel_lines(0, -1), clock.next()); // 40 px down: row 1 under the pointer
    rt->dispatch(UiEvent::pointer_moved({20, 11}), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"enter 1"}));
    rt->dispatch(UiEvent::wheel_pixels(0, -1000), clock.next()); // clamped at 300 - 100 = 200
    // 12 + 200 = 212 lies in row 7.
    rt->dispatch(UiEvent::pointer_moved({20, 12}), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"enter 7"}));
    // +500 pixels would go past the top and is clamped to offset 0.
    rt->dispatch(UiEvent::wheel_pixels(0, 500), clock.next()); // back to the top
    rt->dispatch(UiEvent::pointer_moved({20, 13}), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"enter 0"}));
}

TEST_F(ScrollViewTest, ContentBelowTheViewNeverSeesThePointer) {
    // The content extends down there, but the view hides the pointer outside its bounds from it.
    rt->dispatch(UiEvent::pointer_moved({20, 150}), clock.next()); // where row 5 would be
    EXPECT_TRUE(take().empty());
}

TEST_F(ScrollViewTest, DraggingTheThumbScrollsInProportion) {
    // Rail 96 high from y 2; thumb 32 high; travel 64 for 200 pixels of offset.
    rt->dispatch(UiEvent::pointer_moved({95, 10}), clock.next());
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    rt->dispatch(UiEvent::pointer_moved({95, 42}), clock.next()); // half the travel
    rt->dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    take();
    rt->dispatch(UiEvent::pointer_moved({20, 5}), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"enter 3"})); // offset 100: row 3 at y 5
}

} // namespace
} // namespace platform::gui
