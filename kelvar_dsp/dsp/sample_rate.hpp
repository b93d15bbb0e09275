#pragma once

#include <cmath>

namespace kelvar_dsp::dsp {

// The rate everything runs at until a host names one, and the rate a part is
// built for when the rate it is given cannot be computed with.
inline constexpr float kDefaultSampleRate_hz = 44100.0f;

// A rate that is not finite or not positive counts as the default rate.
inline float usable_sample_rate(float sample_rate_hz) {
    return std::isfinite(sample_rate_hz) && sample_rate_hz > 0.0f ? sample_rate_hz
                                                                  : kDefaultSampleRate_hz;
}

} // namespace kelvar_dsp::dsp
