#pragma once

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

inline constexpr float kFallbackSampleRate_hz = 44100.0f;
// Above every rate a host offers; it bounds what an effect sizes from the
// rate, so an absurd rate can neither overflow a length nor exhaust memory.
inline constexpr float kHighestSampleRate_hz = 768000.0f;

// The rate an effect runs at: a rate that is not a positive finite number
// counts as 44100 Hz, one above 768 kHz as 768 kHz.
inline float effect_sample_rate(float sample_rate_hz) {
    if (!std::isfinite(sample_rate_hz) || sample_rate_hz <= 0.0f) {
        return kFallbackSampleRate_hz;
    }
    return std::min(sample_rate_hz, kHighestSampleRate_hz);
}

} // namespace kelvar_dsp::effects
