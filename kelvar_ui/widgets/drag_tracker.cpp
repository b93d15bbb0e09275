/*
 * Implements the drag tracker's moves, start, delta and end. A move copies every field and sets
 * the source to Idle, so that source's end or destructor shows nothing. Move assignment ends its
 * own drag first. start chooses Warped or Relative. delta measures a Warped move from the fixed
 * anchor and warps the cursor back to screen_anchor, and measures a Relative move from the last
 * point.
 */
#include "kelvar_ui/widgets/drag_tracker.hpp"

namespace kelvar_ui::widgets {

DragTracker::DragTracker(DragTracker&& other) noexcept
    : mode(other.mode), screen_anchor(other.screen_anchor), anchor(other.anchor), last(other.last),
      pointer_(other.pointer_) {
    other.mode = Mode::Idle;
}

DragTracker& DragTracker::operator=(DragTracker&& other) noexcept {
    if (this != &other) {
        // The drag being replaced is ended before the new state is copied in, so a Warped tracker
        // that is overwritten shows its cursor.
        end();
        mode = other.mode;
        screen_anchor = other.screen_anchor;
        anchor = other.anchor;
        last = other.last;
        pointer_ = other.pointer_;
        other.mode = Mode::Idle;
    }
    return *this;
}

DragTracker DragTracker::start(platform::gui::PointerControl& pointer, bool hide, float x,
                               float y) {
    DragTracker t;
    t.pointer_ = &pointer;
    t.anchor = {x, y};
    t.last = {x, y};
    t.mode = Mode::Relative;
    if (hide) {
        if (auto position = pointer.global_position()) {
            t.screen_anchor = *position;
            pointer.hide();
            t.mode = Mode::Warped;
        }
    }
    return t;
}

DragDelta DragTracker::delta(float x, float y) {
    if (mode == Mode::Warped) {
        // The cursor is warped back after every nonzero move, so each event is again measured from
        // the press point: with a press at (100, 50), an event at (103, 40) gives (3, -10).
        DragDelta d{x - anchor.x, y - anchor.y};
        if (d.dx != 0.0f || d.dy != 0.0f) {
            pointer_->warp_to(screen_anchor);
        }
        return d;
    }
    DragDelta d{x - last.x, y - last.y};
    last = {x, y};
    return d;
}

void DragTracker::end() {
    if (mode == Mode::Warped && pointer_) {
        pointer_->show();
    }
    mode = Mode::Idle;
}

} // namespace kelvar_ui::widgets
