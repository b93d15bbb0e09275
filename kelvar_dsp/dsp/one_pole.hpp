#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::dsp {

// The one-pole lowpass y += (x - y) * c, in single precision.

// c from a time constant: c = 1 - exp(-1 / (T fs)).
inline float one_pole_time_coef(float time_s, float sample_rate_hz) {
    return 1.0f - std::exp(-1.0f / (time_s * sample_rate_hz));
}

// c from a corner frequency: c = 1 - exp(-2 pi f / fs).
inline float one_pole_corner_coef(float corner_hz, float sample_rate_hz) {
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * corner_hz / sample_rate_hz);
}

// The effects' form: the corner held between 10 Hz and 0.45 fs so the pole
// stays inside the unit circle and below Nyquist.
inline float one_pole_coef(float corner_hz, float sample_rate_hz) {
    return one_pole_corner_coef(std::min(std::max(corner_hz, 10.0f), 0.45f * sample_rate_hz),
                                sample_rate_hz);
}

} // namespace kelvar_dsp::dsp
