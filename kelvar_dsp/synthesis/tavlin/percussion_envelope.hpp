#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// Single-trigger percussion: decays while upper keys are active, recharges
// when the upper manual is at rest. The source is high-passed at 100 Hz.
struct PercussionEnvelope {
    double level = 1.0;
    double fast_decay = 1.0;
    double slow_decay = 1.0;
    double recharge = 0.0;
    float filter_state = 0.0f;
    // 0 until the first mix computes the coefficients for the engine's rate.
    float sample_rate = 0.0f;
    float filter_coef = 0.0f;

    void set_sample_rate(float sample_rate_hz);
    // One sample: returns the percussion signal from `source` (the raw upper
    // 4' or 2 2/3' bus).
    float process(float source, bool keys_active, bool fast);
    void reset();
};

} // namespace kelvar_dsp::synthesis::tavlin
