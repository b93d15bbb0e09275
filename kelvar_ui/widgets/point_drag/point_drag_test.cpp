/*
 * Plays event sequences against a fixed view and checks outcomes, drag state and the gesture edits
 * HeldHandle sends to a sink fixture.
 */
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "platform/gui_toolkit/testing/sink_fixture.hpp"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelvar_ui::widgets::point_drag {
namespace {

using namespace platform::gui;
using namespace std::chrono_literals;
using Kind = PointDragOutcome::Kind;

} // namespace

// Lets gtest print outcomes in failure messages; the names must stay in the order of
// PointDragOutcome::Kind, since the kind indexes the array.
void PrintTo(const PointDragOutcome& o, std::ostream* out) {
    const char* kinds[] = {"Pressed",  "DoubleClicked", "Dragged",
                           "Released", "HoverChanged",  "Nothing"};
    *out << kinds[int(o.kind)] << "(" << o.index << " at " << o.position.x << "," << o.position.y
         << ")";
}

namespace {

TEST(PickHandle, TakesTheNearestWithinReachAndTheEarlierOnTies) {
    struct Case {
        std::vector<Point> handles;
        Point pointer;
        std::optional<std::size_t> picked;
    };
    // A NaN coordinate makes the distance NaN, which the pick must reject.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{{6, 0}, {0, 4}}, {0, 0}, 1},         // 6 and 4 px: the nearer, later one
        {{{6, 0}, {0, 6}}, {0, 0}, 0},         // a tie keeps the earlier
        {{{10, 0}}, {0, 0}, 0},                // exactly 10 px is in reach
        {{{10.01f, 0}}, {0, 0}, std::nullopt}, // 10.01 px is not
        {{{8, 0}, {3, 0}, {0, 2}}, {0, 0}, 2}, // keeps switching to nearer ones
        {{{nan, 0}, {5, 0}}, {0, 0}, 1},       // a handle off the plot is never picked
        {{{0, 0}}, {nan, nan}, std::nullopt},
        {{}, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pick_handle(c.handles, c.pointer), c.picked)
            << "pointer " << c.pointer.x << "," << c.pointer.y;
    }
}

// A 200 x 100 view at (100, 100) with a handle on its left edge and one inside.
class DragPoints : public ::testing::Test {
protected:
    // Advances the clock by `after` and plays one event; with no point the pointer is unavailable,
    // as for an event outside the window.
    PointDragOutcome play(const UiEvent& event, std::optional<Point> at,
                          std::chrono::milliseconds after = 1s) {
        now += after;
        PointerState pointer = at ? PointerState::at(*at) : PointerState::unavailable();
        return drag_points(state, event, pointer, bounds, handles, now);
    }
    PointDragOutcome move(Point p) { return play(UiEvent::pointer_moved(p), p); }
    PointDragOutcome press(Point p, std::chrono::milliseconds after = 1s) {
        return play(UiEvent::button_pressed(MouseButton::Left), p, after);
    }
    PointDragOutcome release(std::optional<Point> p, std::chrono::milliseconds after = 1s) {
        return play(UiEvent::button_released(MouseButton::Left), p, after);
    }

    PointDragState state;
    // x runs from 100 to 300 and y from 100 to 200, so handle 0 at (100, 150) lies on the left
    // edge.
    Rect bounds{100, 100, 200, 100};
    std::vector<Point> handles{{100, 150}, {200, 150}};
    TimePoint now{};
};

TEST_F(DragPoints, HoverFollowsThePointerOverHandlesInsideTheBounds) {
    // About 58 px from handle 1 and out of reach of both: no hover before, none now.
    EXPECT_EQ(move({250, 120}).kind, Kind::Nothing);
    // 3 px from handle 1 and inside the bounds: the hover starts.
    EXPECT_EQ(move({203, 150}).kind, Kind::HoverChanged);
    EXPECT_TRUE(state.hovered);
    EXPECT_EQ(state.hovered_index, 1u);
    EXPECT_EQ(move({202, 151}).kind, Kind::Nothing); // the same handle
    // 4 px from handle 0, and x 104 is still inside: the hover moves to the other handle.
    EXPECT_EQ(move({104, 150}).kind, Kind::HoverChanged);
    EXPECT_EQ(state.hovered_index, 0u);
    // Still in reach of handle 0 but outside the view: no longer hovered.
    EXPECT_EQ(move({95, 150}).kind, Kind::HoverChanged);
    EXPECT_FALSE(state.hovered);
    // 6 px from handle 0, still in reach but outside, and already unhovered: no change.
    EXPECT_EQ(move({94, 150}).kind, Kind::Nothing);
    EXPECT_EQ(handle_cursor(state), CursorShape::None);
    EXPECT_EQ(move({200, 145}).kind, Kind::HoverChanged);
    EXPECT_EQ(handle_cursor(state), CursorShape::OpenHand);
    EXPECT_EQ(move({250, 120}).kind, Kind::HoverChanged);
    EXPECT_FALSE(state.hovered);
}

TEST_F(DragPoints, APressOutsideTheViewCatchesAHandleOnItsEdgeAndTheDragFollowsAnywhere) {
    move({95, 150});
    // 5 px from handle 0 at x 95: the press catches it although the hover test failed there.
    EXPECT_EQ(press({95, 150}), PointDragOutcome::pressed(0));
    EXPECT_TRUE(handle_active(state, 0));
    EXPECT_FALSE(handle_active(state, 1));
    EXPECT_EQ(handle_cursor(state), CursorShape::GrabbingHand);
    // The step carries the raw point even far outside the view.
    EXPECT_EQ(move({-500, 900}), PointDragOutcome::dragged(0, {-500, 900}));
    // Handles that move away or vanish do not change the dragged index.
    handles.clear();
    EXPECT_EQ(move({210, 140}), PointDragOutcome::dragged(0, {210, 140}));
    EXPECT_EQ(release(Point{210, 140}), PointDragOutcome::released(0));
    EXPECT_FALSE(state.dragging);
    EXPECT_EQ(release(Point{210, 140}).kind, Kind::Nothing);
}

TEST_F(DragPoints, ADoubleClickResetsWithoutADragAndATripleClickDragsAgain) {
    EXPECT_EQ(press({200, 150}), PointDragOutcome::pressed(1));
    EXPECT_EQ(release(Point{200, 150}, 50ms), PointDragOutcome::released(1));
    // Released 50 ms after the press, then pressed again 100 ms later and 1 px away: the test
    // expects this to count as a double click on handle 1.
    EXPECT_EQ(press({201, 150}, 100ms), PointDragOutcome::double_clicked(1));
    EXPECT_FALSE(state.dragging);
    // The double click started no drag, so its release ends nothing.
    EXPECT_EQ(release(Point{201, 150}, 50ms).kind, Kind::Nothing);
    // A third quick press is expected to start a drag again instead of a second double click.
    EXPECT_EQ(press({201, 150}, 100ms), PointDragOutcome::pressed(1));
}

TEST_F(DragPoints, PressesAwayFromHandlesAndOtherEventsChangeNothing) {
    EXPECT_EQ(press({250, 120}).kind, Kind::Nothing);
    // A press that finds no handle returns before the click is classified, so it leaves no last
    // click behind.
    EXPECT_FALSE(state.last_click.has_value());
    EXPECT_EQ(release(Point{250, 120}).kind, Kind::Nothing);
    EXPECT_EQ(play(UiEvent::button_pressed(MouseButton::Right), Point{200, 150}).kind,
              Kind::Nothing);
    EXPECT_EQ(play(UiEvent::wheel_lines(0, 1), Point{200, 150}).kind, Kind::Nothing);
    // A finger press is not a mouse event and is ignored even over a handle.
    EXPECT_EQ(
        play(UiEvent::finger_event(EventKind::FingerPressed, 1, {200, 150}), Point{200, 150}).kind,
        Kind::Nothing);
    // A press without a pointer position starts nothing.
    EXPECT_EQ(play(UiEvent::button_pressed(MouseButton::Left), std::nullopt).kind, Kind::Nothing);
    EXPECT_FALSE(state.dragging);
}

TEST_F(DragPoints, ALostReleaseIsMadeUpByTheNextPressOrAReleaseWithoutPosition) {
    press({200, 150});
    // The release happened where the window could not see it; the next press
    // ends the drag instead of beginning a second one over it.
    EXPECT_EQ(press({100, 150}), PointDragOutcome::released(1));
    EXPECT_FALSE(state.dragging);
    // The drag is over, so the same press now starts a drag of handle 0, 0 px away.
    EXPECT_EQ(press({100, 150}), PointDragOutcome::pressed(0));
    EXPECT_EQ(release(std::nullopt), PointDragOutcome::released(0));
    // A double click over a drag ends the drag too (no reset inside a gesture).
    press({200, 150});
    EXPECT_EQ(press({200, 150}, 100ms), PointDragOutcome::released(1));
}

TEST_F(DragPoints, HandlesMovingUnderAStillPointerChangeTheHoverButNeverDrag) {
    // Both handles are 50 px away, so nothing is hovered yet.
    move({150, 150});
    handles[1] = {152, 150}; // automation moved the handle under the pointer
    // Handle 1 is now 2 px from the still pointer; the layout change alone starts the hover.
    EXPECT_EQ(play(UiEvent::of(EventKind::LayoutChanged), Point{150, 150}).kind,
              Kind::HoverChanged);
    EXPECT_TRUE(state.hovered);
    press({150, 150});
    EXPECT_EQ(play(UiEvent::of(EventKind::LayoutChanged), Point{150, 150}).kind, Kind::Nothing);
    EXPECT_TRUE(state.dragging);
}

TEST_F(DragPoints, TheReleaseTakesTheHoverAfreshWhereThePointerIs) {
    move({200, 150});
    press({200, 150});
    // The handle list changes shape under the drag: index 1 is another
    // handle now, far from the pointer, and handle 0 sits under it.
    handles = {{250, 160}, {120, 120}};
    // The outcome keeps the index of the press, 1, while the fresh hover at (252, 161) is about
    // 2.2 px from the new handle 0 and inside the bounds.
    EXPECT_EQ(release(Point{252, 161}), PointDragOutcome::released(1));
    EXPECT_TRUE(state.hovered);
    EXPECT_EQ(state.hovered_index, 0u);
    EXPECT_TRUE(handle_active(state, 0));
    EXPECT_FALSE(handle_active(state, 1));
    // Released away from every handle (the handle stopped at its range's
    // end), or without a position: nothing is hovered.
    press({250, 160});
    // (290, 110) is about 64 px from handle 0 and farther from handle 1, so nothing is in reach.
    EXPECT_EQ(release(Point{290, 110}), PointDragOutcome::released(0));
    EXPECT_FALSE(state.hovered);
    EXPECT_EQ(handle_cursor(state), CursorShape::None);
    move({250, 160});
    press({250, 160});
    EXPECT_EQ(release(std::nullopt), PointDragOutcome::released(0));
    EXPECT_FALSE(state.hovered);
}

TEST_F(DragPoints, LeavingTheWindowEndsTheHover) {
    move({200, 150});
    // Leaving the window needs no position and clears the hover once; a second leave changes
    // nothing.
    EXPECT_EQ(play(UiEvent::pointer_left(), std::nullopt).kind, Kind::HoverChanged);
    EXPECT_FALSE(state.hovered);
    EXPECT_EQ(play(UiEvent::pointer_left(), std::nullopt).kind, Kind::Nothing);
}

class HeldHandleTest : public ::testing::Test {
protected:
    // Renders each edit as its tag and parameter name; the tag names must follow the order of the
    // tag values, since the tag indexes the array.
    std::vector<std::string> names(const std::vector<ParamEdit>& edits) {
        std::vector<std::string> out;
        for (const ParamEdit& e : edits) {
            const char* tags[] = {"Begin ", "Set ", "End ", "SetOnce "};
            out.push_back(tags[int(e.tag)] + e.handle.parameter->name());
        }
        return out;
    }

    // The tests read edits sent at once through take() and those of a dropped hold through later.
    SinkFixture<ParamEdit> fixture;
    // Three plain 0 to 1 parameters, told apart in the output only by their names.
    platform::params::ContinuousParameter a{"A", 0.0f,
                                            platform::params::FloatValueRange::linear(0, 1)};
    platform::params::ContinuousParameter b{"B", 0.0f,
                                            platform::params::FloatValueRange::linear(0, 1)};
    platform::params::ContinuousParameter c{"C", 0.0f,
                                            platform::params::FloatValueRange::linear(0, 1)};
};

TEST_F(HeldHandleTest, KeepsTheParametersOfThePressAndClosesEveryBeginOnce) {
    auto sink = fixture.sink();
    HeldHandle held;
    EXPECT_FALSE(held.held());
    // Role 7 and two parameters: indices 0 and 1 are taken, index 2 stays empty.
    held.grab(sink, 7, {ParamHandle(a), ParamHandle(b)});
    EXPECT_TRUE(held.held());
    EXPECT_EQ(held.role(), 7);
    EXPECT_EQ(*held.param(1), ParamHandle(b));
    EXPECT_EQ(held.param(2), nullptr);
    // Grabbing again ends the held drag first.
    held.grab(sink, 2, {ParamHandle(c)});
    EXPECT_EQ(held.param(1), nullptr);
    held.release(sink);
    held.release(sink);
    EXPECT_FALSE(held.held());
    EXPECT_EQ(held.param(0), nullptr);
    EXPECT_EQ(names(fixture.take()), (std::vector<std::string>{"Begin A", "Begin B", "End A",
                                                               "End B", "Begin C", "End C"}));
}

TEST_F(HeldHandleTest, AMissingParameterIsSkippedAndKeepsItsPlace) {
    auto sink = fixture.sink();
    HeldHandle held;
    // The empty first handle gets no Begin, and B stays at index 1.
    held.grab(sink, 1, {ParamHandle(), ParamHandle(b)});
    EXPECT_TRUE(held.held());
    EXPECT_EQ(held.param(0), nullptr);
    EXPECT_EQ(*held.param(1), ParamHandle(b));
    held.release(sink);
    EXPECT_EQ(names(fixture.take()), (std::vector<std::string>{"Begin B", "End B"}));
}

TEST_F(HeldHandleTest, ADroppedHoldEndsItsGesturesInOrderThroughTheChannel) {
    {
        auto sink = fixture.sink();
        HeldHandle held;
        held.grab(sink, 0, {ParamHandle(a), ParamHandle(b), ParamHandle(c)});
        // The move takes the open gestures and clears the source's flag.
        HeldHandle moved = std::move(held);
        EXPECT_FALSE(held.held());
    }
    // The Begins went out directly, while the Ends of the dropped hold went through the channel,
    // once each and in the order of the Begins.
    EXPECT_EQ(names(fixture.take()), (std::vector<std::string>{"Begin A", "Begin B", "Begin C"}));
    EXPECT_EQ(names(fixture.later), (std::vector<std::string>{"End A", "End B", "End C"}));
}

} // namespace
} // namespace kelvar_ui::widgets::point_drag
