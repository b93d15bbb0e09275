/*
 * Tests tooltip placement in two ways. The first test calls the free functions tooltip_origin and
 * keep_inside with fixed rectangles and checks the origins they return. The fixture runs a
 * ScriptedApp whose view pins a tooltip-wrapped button at (100, 100) in a 400 by 300 window. Each
 * test feeds it timed pointer and button events through the Runtime. It finds the tooltip by
 * painting the whole window into a RecordingPainter and searching for the text "Tip".
 */
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

TEST(TooltipPlacement, AboveAndBelowCentreOnTheWidgetSidesCentreVertically) {
    Rect content{100, 100, 40, 20};
    Size box{60, 30};
    Point pointer{110, 105};
    // The content's centre x is 100 + 40 / 2 = 120, so a 60-wide box starts at 90. Above puts it
    // at 100 - 30 - 4 = 66, and Below at 100 + 20 + 4 = 124. Left gives 100 - 60 - 4 = 36 and
    // Right gives 140 + 4 = 144. Both side positions are centred on y 110, which gives 110 - 15 =
    // 95.
    EXPECT_EQ(tooltip_origin(TooltipPosition::Above, content, box, pointer, 4), (Point{90, 66}));
    EXPECT_EQ(tooltip_origin(TooltipPosition::Below, content, box, pointer, 4), (Point{90, 124}));
    EXPECT_EQ(tooltip_origin(TooltipPosition::Left, content, box, pointer, 4), (Point{36, 95}));
    EXPECT_EQ(tooltip_origin(TooltipPosition::Right, content, box, pointer, 4), (Point{144, 95}));
    // FollowCursor places the box relative to the pointer, not the content, so only its offset
    // from the pointer is checked.
    Point follow = tooltip_origin(TooltipPosition::FollowCursor, content, box, pointer, 4);
    EXPECT_GT(follow.y, pointer.y); // below the pointer, clear of it
    EXPECT_FLOAT_EQ(follow.x, pointer.x + 4);
    // Kept inside the window, as far as it fits.
    EXPECT_EQ(keep_inside({-10, 380}, box, {400, 400}), (Point{0, 370}));
    // A box that fits is moved just enough to fit: in the check above, x -10 becomes 0 and y 380 +
    // 30 > 400 becomes 370. Here a 500-wide box can't fit in 400, so it is pinned to x 0 and its y
    // of 10 is kept.
    EXPECT_EQ(keep_inside({10, 10}, {500, 30}, {400, 400}), (Point{0, 10}));
}

class TooltipTest : public ::testing::Test {
protected:
    // Rebuilds the runtime from scratch, so each test starts with no pointer inside the window.
    void start(TooltipPosition position) {
        auto app = std::make_unique<ScriptedApp>();
        app->build = [position](const ScriptedApp&) -> Element<M> {
            // Zero padding makes the button's content exactly the 40 by 20 space, so once pinned
            // at (100, 100) the content spans x 100..140 and y 100..120.
            Element<M> target = button<M>(space(SizeRule::fixed(40), SizeRule::fixed(20)))
                                    .padding(Padding::all(0))
                                    .on_press("pressed");
            Element<M> body = container<M>(text("Tip").size(11)).padding(Padding::all(4));
            return pin<M>(
                tooltip<M>(std::move(target), std::move(body), position).gap(3).padding(5),
                {100, 100});
        };
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{400, 300});
    }
    // Paints a fresh frame on every call and returns the first recorded "Tip" text, or nullopt
    // when the tooltip is not drawn.
    std::optional<RecordedText> painted_tip() {
        RecordingPainter painter;
        rt->paint(painter);
        for (const RecordedText& t : painter.texts()) {
            if (t.text == "Tip") {
                return t;
            }
        }
        return std::nullopt;
    }

    // Each next() call hands dispatch a later timestamp than the one before.
    TestClock clock;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
};

TEST_F(TooltipTest, ShowsOnlyWhileThePointerIsOverTheContent) {
    start(TooltipPosition::Below);
    EXPECT_FALSE(painted_tip());
    // (110, 110) lies inside the content rectangle, so this move opens the tooltip.
    rt->dispatch(UiEvent::pointer_moved({110, 110}), clock.next());
    std::optional<RecordedText> tip = painted_tip();
    ASSERT_TRUE(tip);
    // Body at gap 3 plus padding 5 plus its own padding 4 below the content.
    EXPECT_FLOAT_EQ(tip->position.y, 120 + 3 + 5 + 4);
    // (300, 250) lies outside both the content and the tooltip, which hides the tooltip again.
    rt->dispatch(UiEvent::pointer_moved({300, 250}), clock.next());
    EXPECT_FALSE(painted_tip());
}

TEST_F(TooltipTest, NeverTakesThePointerFromWhatLiesBelowIt) {
    start(TooltipPosition::Above);
    // The tooltip is showing when the button is pressed, yet the press and release must still
    // reach the button under the pointer.
    rt->dispatch(UiEvent::pointer_moved({110, 110}), clock.next());
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    rt->dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    // Exactly one "pressed" message, and a pointing-hand cursor, show that the button kept both
    // the click and the hover.
    EXPECT_EQ(rt->app().received, (std::vector<M>{"pressed"}));
    EXPECT_EQ(rt->cursor_shape(), CursorShape::PointingHand);
}

} // namespace
} // namespace platform::gui
