/*
 * Maps pointer and finger events onto a slider's parameter. handle_slider_event reads the position
 * and keeps the hover state. It routes presses, moves, Shift changes and releases to the
 * SliderDrag helpers, turning points into normalized values through SliderTrack. The widget's
 * SliderState carries the drag, the last click, the modifiers and the hover from one call to the
 * next. slider_cursor reads the same state to choose the cursor.
 */
#include "tavlin/widgets/slider_input.hpp"

#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace tavlin::widgets {

using namespace platform::gui;
using namespace kelvar_ui::widgets;

namespace {

// Requests a redraw only when the hover flag changes, so repeated moves inside or outside cost
// nothing.
void set_hovered(SliderState& s, bool over, EventSink<ParamEdit>& sink) {
    if (s.hovered != over) {
        s.hovered = over;
        sink.request_redraw();
    }
}

} // namespace

float SliderTrack::position_value(Point p) const {
    // Written as a negated test so a NaN length also takes this branch.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // Example: start 6, length 188 and x 53 give 47 / 188 = 0.25; points before or past the ends
    // clamp to 0 or 1.
    const float q = clamp_unit(((vertical ? p.y : p.x) - start) / length);
    return grows_along ? q : 1.0f - q;
}

void handle_slider_event(SliderState& s, const ParamHandle& param, bool disabled,
                         const SliderTrack& track, const UiEvent& event, const Rect& bounds,
                         PointerState pointer, EventSink<ParamEdit>& sink) {
    SliderDrag& drag = s.drag;
    // Every event to a disabled slider ends any open drag and clears the hover, so a slider
    // rebuilt as disabled mid drag closes the gesture at its next event.
    if (disabled) {
        end_drag(sink, drag);
        set_hovered(s, false, sink);
        return;
    }
    // Finger events carry their own position; mouse events use the pointer state, which may have
    // none.
    std::optional<Point> p =
        event.is_finger() ? std::optional<Point>(event.position) : pointer.position;
    // Once the pointer has left, it is treated as over nothing.
    if (event.kind == EventKind::PointerLeft) {
        p.reset();
    }
    const bool over = p && bounds.contains(*p);
    const bool mouse = !event.is_finger();
    switch (event.kind) {
    case EventKind::ModifiersChanged: {
        s.modifiers = event.modifiers;
        // In a warped drag the pointer rests on the anchor; otherwise it is where it was last seen.
        const Point at =
            p.value_or(drag.tracker.warped() ? drag.tracker.anchor : drag.tracker.last);
        leave_fine_drag_unless_held(drag, s.modifiers.shift, track.position_value(at));
        return;
    }
    case EventKind::ButtonPressed:
    case EventKind::FingerPressed: {
        // Only a left press or a touch inside the bounds starts anything.
        if ((mouse && event.button != MouseButton::Left) || !over) {
            return;
        }
        // A press while a drag is open means its release was lost: that drag ends here.
        end_drag(sink, drag);
        // The previous click is passed in so that a second click close behind it can be classed as
        // a double.
        s.last_press = ClickKind::classify(*p, MouseButton::Left, sink.now(), s.last_press);
        // Command or a double click resets the parameter to its default instead of starting a
        // drag.
        if (s.modifiers.command() || s.last_press->kind == ClickKind::Double) {
            if (track.integer) {
                reset_to_default_int(sink.messages(), param);
            } else {
                reset_to_default_float(sink.messages(), param);
            }
        } else {
            // The value under the press point, which the drag jumps to unless Shift starts it
            // fine.
            const float a = track.position_value(*p);
            if (track.integer) {
                begin_drag_int(sink, drag, param, s.modifiers.shift, mouse, p->x, p->y, a);
            } else {
                begin_drag_float(sink, drag, param, s.modifiers.shift, mouse, p->x, p->y, a);
            }
        }
        sink.request_redraw();
        sink.capture();
        return;
    }
    case EventKind::PointerMoved:
    case EventKind::FingerMoved:
        set_hovered(s, over, sink);
        // Without a position, a move only updates the hover.
        if (drag.dragging() && p) {
            const float a = track.position_value(*p);
            if (track.integer) {
                drag_int(sink, drag, param, s.modifiers.shift, mouse, track.length, p->x, p->y, a,
                         track.direction());
            } else {
                drag_float(sink, drag, param, s.modifiers.shift, mouse, track.length, p->x, p->y,
                           a);
            }
            sink.request_redraw();
            sink.capture();
        }
        return;
    case EventKind::LayoutChanged:
    case EventKind::PointerLeft:
        set_hovered(s, over, sink);
        return;
    case EventKind::ButtonReleased:
    case EventKind::FingerLifted:
    case EventKind::FingerLost:
        // Releases of other buttons, and releases with no drag open, are ignored.
        if ((mouse && event.button != MouseButton::Left) || !drag.dragging()) {
            return;
        }
        end_drag(sink, drag);
        // Set directly rather than through set_hovered, since a redraw is requested on the next
        // line anyway.
        s.hovered = over;
        sink.request_redraw();
        sink.capture();
        return;
    default:
        return;
    }
}

CursorShape slider_cursor(const SliderState& s, bool disabled, const Rect& bounds,
                          PointerState pointer) {
    if (disabled) {
        return CursorShape::None;
    }
    // Checked after disabled but before the drag test, so a fine drag shows Hidden even though it
    // is also a drag.
    if (s.drag.tracker.warped()) {
        return CursorShape::Hidden;
    }
    if (s.drag.dragging() || pointer.is_over(bounds)) {
        return CursorShape::PointingHand;
    }
    return CursorShape::None;
}

} // namespace tavlin::widgets
