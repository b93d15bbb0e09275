#pragma once

// Normalized values and positions are kept within 0..1 before anything turns
// them into plain values, pixels or indices.

#include <algorithm>

namespace kelvar_ui::widgets {

// v within 0..1; NaN gives 0.
inline float clamp_unit(float v) {
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}
inline double clamp_unit(double v) {
    return v >= 0.0 ? std::min(v, 1.0) : 0.0;
}

} // namespace kelvar_ui::widgets
