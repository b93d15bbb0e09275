#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

namespace kelvar_dsp::effects::filter {

// The filter slot's settings as the frame carries them.
struct FilterSettings {
    FilterMode mode = FilterMode::Lowpass;
    float cutoff_hz = 2000.0f;
    float resonance = 0.0f; // 0 .. 0.99, damping 2 (1 - resonance)
    float mix = 0.0f;       // 0 dry .. 1 filtered; not limited

    static FilterSettings from_frame(const EffectFrameValues& frame);
};

// The filter slot: one state-variable filter per channel with a dry/wet mix.
class FilterSlot {
public:
    explicit FilterSlot(float sample_rate_hz) : sample_rate_hz_(sample_rate_hz) {}

    // Clears both filters' integrators.
    void reset() {
        left_.reset();
        right_.reset();
    }

    // One stereo sample: input + (filtered - input) x mix per channel.
    // Inputs that are not finite count as silence.
    StereoSample process(StereoSample input, const FilterSettings& settings);

private:
    StateVariableFilter left_;
    StateVariableFilter right_;
    float sample_rate_hz_;
};

} // namespace kelvar_dsp::effects::filter
