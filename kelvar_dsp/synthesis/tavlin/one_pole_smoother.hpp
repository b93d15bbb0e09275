#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// Coefficient of a one-pole smoother with a 5 ms time constant at the given
// rate, in single precision. Zero, negative, infinite or NaN rates use the
// 48 kHz value.
float smoothing_coef_5ms(float sample_rate_hz);

// Same, also storing the coefficient into `coefficient`.
float smoothing_coef_5ms(float sample_rate_hz, float& coefficient);

// The sustain pedal and its latch as modulation sources, each gliding toward
// 0 or 1 over 5 ms.
struct OnePoleSmoother {
    float coefficient = 0.0f;
    float pedal = 0.0f;
    float pedal_latch = 0.0f;

    explicit OnePoleSmoother(float sample_rate_hz);

    // One sample toward the pedal and latch states.
    void step(bool pedal_down, bool latched);
};

} // namespace kelvar_dsp::synthesis::tavlin
