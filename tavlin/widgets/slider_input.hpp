#pragma once

// What the drawbar and the value slider share: their widget state and the
// handling of presses, drags, Shift and releases over a straight track. A
// press jumps to the pointer, Shift makes the drag fine (hiding the cursor
// for a mouse), a double click or Command-click resets; a second press before
// a release ends the first drag, and a disabled slider ends its drag.

#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/slider_drag.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <cstdint>
#include <optional>

namespace tavlin::widgets {

using kelvar_ui::widgets::ParamEdit;
using kelvar_ui::widgets::ParamHandle;

// What a slider's cached track was drawn with, besides its place.
struct SliderTrackLook {
    float alpha = 1.0f;
    std::uint32_t ticks = 0; // pairs of tick marks minus one; 0: none

    friend bool operator==(const SliderTrackLook&, const SliderTrackLook&) = default;
};

struct SliderState final : platform::gui::StateBase {
    kelvar_ui::widgets::SliderDrag drag;
    std::optional<platform::gui::Click> last_press;
    platform::gui::Modifiers modifiers;
    bool hovered = false;
    // The track (slot and tick marks) drawn once per place and look; paint
    // keeps it current.
    mutable platform::gui::ShapeCache track;
    mutable std::optional<SliderTrackLook> track_look;
};

// The track a slider's pointer positions map onto.
struct SliderTrack {
    bool vertical = false;
    float start = 0.0f;  // the coordinate of position 0 along the axis
    float length = 0.0f; // travel in pixels
    // The value grows along the axis (rightwards, or downwards for an
    // inverted drawbar); otherwise position 0 stands for value 1.
    bool grows_along = true;
    bool integer = false; // integer parameter: whole steps, vertical fine drag

    // The normalized value under a point; 0 for a track without length.
    float position_value(platform::gui::Point p) const;
    // The sign the fine drag gives the vertical movement (integer tracks).
    float direction() const { return grows_along ? 1.0f : -1.0f; }
};

void handle_slider_event(SliderState& state, const ParamHandle& param, bool disabled,
                         const SliderTrack& track, const platform::gui::UiEvent& event,
                         const platform::gui::Rect& bounds, platform::gui::PointerState pointer,
                         platform::gui::EventSink<ParamEdit>& sink);

platform::gui::CursorShape slider_cursor(const SliderState& state, bool disabled,
                                         const platform::gui::Rect& bounds,
                                         platform::gui::PointerState pointer);

} // namespace tavlin::widgets
