/*
 * Turns a plain value into the parameter's normalized preview and sets it as a gesture step; other
 * parameters are ignored.
 */
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"

namespace kelvar_ui::widgets::point_drag {

void set_gesture_plain(ParamEdits& out, const ParamHandle& param, float plain) {
    if (const platform::params::ContinuousParameter* p = param.as_float()) {
        set_gesture_float(out, param, p->preview_normalized(plain));
    }
}

} // namespace kelvar_ui::widgets::point_drag
