#pragma once

// The angle convention the knob and the stroke painters share.

#include "platform/gui_toolkit/shape.hpp"

namespace kelvar_ui::widgets {

// Passed as the offset so that angle 0 is the top of the circle and angles
// grow clockwise (y grows downwards).
inline constexpr float ARC_OFFSET_TOP = 1.5707964f;

// One circular arc about the centre from angle start - offset to angle
// end - offset (radians), drawn in the direction of increasing angle.
platform::gui::ShapePath arc_path(platform::gui::Point centre, float radius, float start, float end,
                                  float offset);

} // namespace kelvar_ui::widgets
