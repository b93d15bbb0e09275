/*
 * Drives a slider's press, moves, Shift changes and release as one host gesture, switching between
 * absolute positioning and a fine relative mode. The begin functions open the gesture, and the
 * drag functions send each move through fine_step or the absolute offset path. Each of the four
 * passes its float or integer setter to the shared helpers. SliderDrag carries the tracker, fine
 * value and offset between calls, and end_drag closes the gesture and resets them.
 */
#include "kelvar_ui/widgets/slider_drag.hpp"

#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace kelvar_ui::widgets {
namespace {

// A fine drag moves a tenth as fast as an absolute drag across the track.
constexpr float fine_factor = 0.1f;

using SetGesture = void (*)(ParamEdits&, const ParamHandle&, double);

void begin_drag(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
                float x, float y, float a, SetGesture set) {
    // Opened first, so a second press without a release closes the earlier gesture before the new
    // one: Begin, Set, End, Begin, Set.
    drag.gesture.begin(sink, param);
    drag.offset = 0.0f;
    // Ends any tracker left from an earlier fine phase, which shows a hidden cursor again.
    drag.tracker.end();
    if (fine) {
        drag.tracker = DragTracker::start(sink.pointer_control(), hide, x, y);
        // Fine mode starts from the value the parameter shows and sends no Set, so the press does
        // not jump to the pointer.
        drag.fine_value = shown_normalized(param);
        return;
    }
    set(sink.messages(), param, a);
}

// The fine step of one move, from the tracker's delta along the axis.
void fine_step(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool hide, float length,
               float x, float y, bool vertical, float direction) {
    // The tracker is anchored where fine mode begins, so the first delta is measured from that
    // point.
    if (!drag.tracker.active()) {
        // Shift came down during the drag: fine mode starts at the current value.
        drag.tracker = DragTracker::start(sink.pointer_control(), hide, x, y);
        drag.fine_value = shown_normalized(param);
    }
    DragDelta d = drag.tracker.delta(x, y);
    if (length > 0.0f) {
        float moved = vertical ? d.dy * direction : d.dx;
        // Scaled by the track length: 100 px on a 200 px track adds 100 × 0.1 / 200 = 0.05, and
        // the sum stays within 0..1.
        drag.fine_value = clamp_unit(drag.fine_value + double(moved * fine_factor / length));
    }
}

void drag_along(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
                float length, float x, float y, float a, bool vertical, float direction,
                SetGesture set) {
    double v = 0.0;
    if (fine) {
        fine_step(sink, drag, param, hide, length, x, y, vertical, direction);
        v = drag.fine_value;
    } else {
        // A fine phase that just ended becomes an offset here, so the absolute value continues
        // from fine_value instead of jumping to a.
        leave_fine_drag(drag, a);
        v = double(clamp_unit(a + drag.offset));
    }
    set(sink.messages(), param, v);
}

} // namespace

void begin_drag_float(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine,
                      bool hide, float x, float y, float a) {
    begin_drag(sink, drag, param, fine, hide, x, y, a, set_gesture_float);
}

void begin_drag_int(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine,
                    bool hide, float x, float y, float a) {
    begin_drag(sink, drag, param, fine, hide, x, y, a, set_gesture_int);
}

void drag_float(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
                float length, float x, float y, float a) {
    drag_along(sink, drag, param, fine, hide, length, x, y, a, false, 1.0f, set_gesture_float);
}

void drag_int(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
              float length, float x, float y, float a, float direction) {
    drag_along(sink, drag, param, fine, hide, length, x, y, a, true, direction, set_gesture_int);
}

void leave_fine_drag(SliderDrag& drag, float a) {
    if (drag.tracker.active()) {
        // A fine value of 0.55 with the pointer at 0.7 gives an offset of -0.15, so a later
        // position of 0.75 sets 0.6.
        drag.offset = static_cast<float>(drag.fine_value - double(a));
        drag.tracker.end();
    }
}

void leave_fine_drag_unless_held(SliderDrag& drag, bool held, float a) {
    if (!held) {
        leave_fine_drag(drag, a);
    }
}

void end_drag(ParamSink& sink, SliderDrag& drag) {
    drag.gesture.end(sink);
    drag.tracker.end();
    // With the offset cleared, the next press jumps straight to its pointer again.
    drag.offset = 0.0f;
}

} // namespace kelvar_ui::widgets
