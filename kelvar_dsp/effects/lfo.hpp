#pragma once

#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

// The sweep shared by the chorus and the flanger. The phase is in cycles,
// kept in [0, 1), and advances by rate / fs in double precision so that a
// slow sweep keeps its period over a long stretch. An increment that is not
// finite (a NaN or infinite rate) is not added: the sweep stands still.
inline double advance_lfo_phase(double phase, float rate_hz, float sample_rate_hz) {
    const double increment = static_cast<double>(rate_hz) / static_cast<double>(sample_rate_hz);
    if (std::isfinite(increment)) {
        phase += increment;
    }
    phase -= std::floor(phase);
    // A tiny negative phase rounds up to exactly 1 in the subtraction above.
    return phase < 1.0 ? phase : 0.0;
}

// sin(2 pi x), x in cycles.
inline float lfo_sine(double x) {
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * x));
}

// sin and cos of 2 pi x, for sweeps read at fixed offsets from one phase.
struct LfoAngle {
    double sine = 0.0;
    double cosine = 1.0;
};

inline LfoAngle lfo_angle(double x) {
    const double angle = 2.0 * std::numbers::pi * x;
    return {std::sin(angle), std::cos(angle)};
}

// sin(2 pi (x + offset)) from the angles of x and of the offset, by the
// angle-sum identity: one sine and cosine of the phase serve every voice.
inline float lfo_sine_shifted(const LfoAngle& at, const LfoAngle& offset) {
    return static_cast<float>(at.sine * offset.cosine + at.cosine * offset.sine);
}

// The triangle in phase with the sine: 0, 1, 0, -1 at the quarters.
inline float lfo_triangle(double x) {
    const double f = x - std::floor(x);
    if (f < 0.25) {
        return static_cast<float>(4.0 * f);
    }
    if (f < 0.75) {
        return static_cast<float>(2.0 - 4.0 * f);
    }
    return static_cast<float>(4.0 * f - 4.0);
}

} // namespace kelvar_dsp::effects
