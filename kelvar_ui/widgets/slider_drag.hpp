#pragma once

// The drag of a slider (value slider, drawbar): a press jumps to the pointer;
// with Shift the drag turns fine and relative (a tenth of the speed, with the
// cursor hidden when the event came from a mouse), and leaving fine mode
// continues absolutely from the value reached, without a jump. The state
// lives in the slider's widget state; dropping it mid-drag ends the host
// gesture and shows the cursor.

#include "kelvar_ui/widgets/drag_tracker.hpp"
#include "kelvar_ui/widgets/open_gesture.hpp"
#include "platform/gui_toolkit/event_sink.hpp"

namespace kelvar_ui::widgets {

struct SliderDrag {
    DragTracker tracker; // Idle when no fine phase is active
    // The normalized value accumulated in the fine phase, as exact as the parameter's own, so
    // that a fine drag that has not moved sets nothing.
    double fine_value = 0.0;
    float offset = 0.0f; // added to the absolute position after a fine phase
    OpenGesture gesture; // open while a drag started by a press is in progress

    bool dragging() const { return gesture.is_open(); }
};

using ParamSink = platform::gui::EventSink<ParamEdit>;

// A press inside the slider at absolute normalized position a.
void begin_drag_float(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine,
                      bool hide, float x, float y, float a);
void begin_drag_int(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine,
                    bool hide, float x, float y, float a);

// A pointer move while dragging. `length` is the track length in pixels; a
// length not above 0 moves nothing in fine mode. `drag_int` works on the
// vertical movement times `direction` (+1 or -1).
void drag_float(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
                float length, float x, float y, float a);
void drag_int(ParamSink& sink, SliderDrag& drag, const ParamHandle& param, bool fine, bool hide,
              float length, float x, float y, float a, float direction);

// Ends the fine phase: the absolute drag continues from the value reached.
void leave_fine_drag(SliderDrag& drag, float a);
// Sliders call this on every modifiers change with held = Shift.
void leave_fine_drag_unless_held(SliderDrag& drag, bool held, float a);

// The release: End, the tracker ends (showing the cursor), the drag resets.
void end_drag(ParamSink& sink, SliderDrag& drag);

} // namespace kelvar_ui::widgets
