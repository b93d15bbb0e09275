#pragma once

#include <cmath>

namespace kelvar_dsp::dsp {

// The rate an effect runs at when it is built for one that is not finite
// and positive.
inline constexpr float kFallbackSampleRate_hz = 44100.0f;

inline float usable_sample_rate(float sample_rate_hz) {
    return std::isfinite(sample_rate_hz) && sample_rate_hz > 0.0f ? sample_rate_hz
                                                                  : kFallbackSampleRate_hz;
}

} // namespace kelvar_dsp::dsp
