#pragma once

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::dsp {

// x held within [low, high], a NaN giving `if_nan`; infinities land on the
// bounds. Settings from a host or a pasted sound pass through here before
// they steer a delay or scale a signal: std::clamp would hand a NaN on, so
// the comparisons are written out. The caller keeps low <= high.
inline float clamped_or(float x, float low, float high, float if_nan) {
    if (std::isnan(x)) {
        return if_nan;
    }
    return std::min(std::max(x, low), high);
}

} // namespace kelvar_dsp::dsp
