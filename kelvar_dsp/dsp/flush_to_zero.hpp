#pragma once

#include <cmath>

namespace kelvar_dsp::dsp {

// Every delay-line write and filter-state update of the effects passes
// through here: a normal finite value stays, zero, subnormal, infinite and
// NaN values become 0, so a feedback loop can neither blow up into
// infinities nor crawl through denormal arithmetic.
inline float flush_to_zero(float x) {
    return std::isnormal(x) ? x : 0.0f;
}

// Effect inputs that are not finite count as silence; subnormals pass.
inline float finite_or_zero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

} // namespace kelvar_dsp::dsp
