#pragma once

// Handles set plain values (a frequency under the pointer, a distance): the
// value goes through the parameter's own normalization, which clamps it into
// the range, and `set_gesture_float` then snaps it to the step and publishes
// a Set only when the parameter would really change.

#include "kelvar_ui/widgets/param_gestures.hpp"

namespace kelvar_ui::widgets::point_drag {

void set_gesture_plain(ParamEdits& out, const ParamHandle& param, float plain);

} // namespace kelvar_ui::widgets::point_drag
