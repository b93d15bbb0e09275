#pragma once

// Gesture functions: turn a normalized position into a `Set` only when the
// parameter's stepped plain value (or its variant) would really change, and
// reset a parameter to its default inside one gesture. "Changes" compares
// with the value a Set writes, the one without host modulation. They only publish;
// the parameter changes later, through the editor's update. A handle of
// another kind than the function's publishes nothing.

#include "kelvar_ui/widgets/param_edit.hpp"

#include <vector>

namespace kelvar_ui::widgets {

using ParamEdits = std::vector<ParamEdit>;

// The normalized value a control shows and a gesture starts from: the value
// the editor and the host set, without host modulation (a drag that started
// from the modulated value would jump the set value by the modulation).
double shown_normalized(const ParamHandle& param);

// Continuous: the plain value at v, snapped to the step size when there is one.
void set_gesture_float(ParamEdits& out, const ParamHandle& param, double v);
// Integer: v x (max - min), rounded half away from zero, plus min.
void set_gesture_int(ParamEdits& out, const ParamHandle& param, double v);
// Choice: the variant index at v; an index outside the variants counts as the first.
void set_gesture_choice(ParamEdits& out, const ParamHandle& param, double v);

// Begin; Set only when the default differs from the current value; End.
void reset_to_default_float(ParamEdits& out, const ParamHandle& param);
void reset_to_default_int(ParamEdits& out, const ParamHandle& param);
void reset_to_default_choice(ParamEdits& out, const ParamHandle& param);

// Switch: Begin; Set 1 to turn on (the switch was at or below 0.5) or 0 to turn
// off, only when that differs from the set state; End.
void flip_switch(ParamEdits& out, const ParamHandle& param);

} // namespace kelvar_ui::widgets
