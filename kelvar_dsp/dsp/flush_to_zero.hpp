#pragma once

#include <cmath>
#include <limits>

namespace kelvar_dsp::dsp {

// Every delay-line write and filter-state update of the effects passes
// through here: a normal finite value stays, zero, subnormal, infinite and
// NaN values become 0, so a feedback loop can neither blow up into
// infinities nor crawl through denormal arithmetic. Written as two
// comparisons of the magnitude (both false for NaN) so that loops over
// several lines can run it on all of them at once.
inline float flush_to_zero(float x) {
    const float magnitude = std::fabs(x);
    return magnitude >= std::numeric_limits<float>::min() &&
                   magnitude <= std::numeric_limits<float>::max()
               ? x
               : 0.0f;
}

// Effect inputs that are not finite count as silence; subnormals pass.
inline float finite_or_zero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

} // namespace kelvar_dsp::dsp
