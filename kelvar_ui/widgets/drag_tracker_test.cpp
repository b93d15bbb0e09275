/*
 * Checks the drag tracker against a fake pointer that counts hides, shows and warps. It covers
 * Warped deltas from the anchor, Relative deltas from the last point, and a single show for each
 * hidden cursor when a tracker is ended twice, replaced, moved or destroyed.
 */
#include "kelvar_ui/widgets/drag_tracker.hpp"
#include "platform/gui_toolkit/testing/fake_pointer_control.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using platform::gui::FakePointerControl;
using Mode = DragTracker::Mode;

TEST(DragTracker, WarpedDragMeasuresFromTheAnchorAndPutsTheCursorBack) {
    FakePointerControl pointer;
    DragTracker t = DragTracker::start(pointer, true, 100, 50);
    EXPECT_EQ(t.mode, Mode::Warped);
    EXPECT_EQ(pointer.hides, 1);
    DragDelta d = t.delta(103, 40);
    EXPECT_EQ(d.dx, 3);
    EXPECT_EQ(d.dy, -10);
    ASSERT_EQ(pointer.warps.size(), 1u);
    EXPECT_EQ(pointer.warps[0].x, 500.0);
    // The pointer is back on the anchor: a delta of exactly 0 costs nothing.
    d = t.delta(100, 50);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(pointer.warps.size(), 1u);
    t.end();
    // The second end finds the tracker Idle and shows nothing more.
    t.end();
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(t.mode, Mode::Idle);
}

TEST(DragTracker, WithoutAReadablePositionOrWithoutHideTheDragIsRelative) {
    FakePointerControl pointer;
    pointer.position_available = false;
    DragTracker t = DragTracker::start(pointer, true, 10, 10);
    EXPECT_EQ(t.mode, Mode::Relative);
    DragDelta d = t.delta(14, 7);
    EXPECT_EQ(d.dx, 4);
    d = t.delta(15, 7); // from the last position
    EXPECT_EQ(d.dx, 1);
    pointer.position_available = true;
    DragTracker touch = DragTracker::start(pointer, false, 0, 0);
    EXPECT_EQ(touch.mode, Mode::Relative);
    EXPECT_EQ(pointer.hides, 0);
    EXPECT_TRUE(pointer.warps.empty());
}

TEST(DragTracker, ReplacingOrDroppingAWarpedTrackerShowsTheCursorOnce) {
    FakePointerControl pointer;
    {
        DragTracker t = DragTracker::start(pointer, true, 0, 0);
        // The new start hides the cursor before the assignment ends the old Warped drag, which
        // gives two hides and one show.
        t = DragTracker::start(pointer, true, 5, 5); // a new press replaces it
        EXPECT_EQ(pointer.hides, 2);
        EXPECT_EQ(pointer.shows, 1);
        DragTracker moved = std::move(t); // the moved-from tracker owns nothing
        EXPECT_EQ(t.mode, Mode::Idle);
    }
    // Only `moved` holds a Warped drag at the end of the scope. The moved-from t is Idle, so the
    // two trackers add only one show.
    EXPECT_EQ(pointer.shows, 2);
    EXPECT_FALSE(pointer.hidden());
}

} // namespace
} // namespace kelvar_ui::widgets
