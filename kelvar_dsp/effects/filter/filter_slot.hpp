#pragma once

#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/filter/damped_section_lanes.hpp"
#include "kelvar_dsp/effects/filter/filter_settings.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

#include <span>

namespace kelvar_dsp::effects::filter {

// The filter slot: one state-variable filter per channel with a dry/wet mix.
// Both channels run side by side in the lanes of one section; each lane is
// exactly a StateVariableFilter with the slot's settings.
class FilterSlot {
public:
    using Settings = FilterSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.filter;
    }

    explicit FilterSlot(float sample_rate_hz)
        : sample_rate_hz_(dsp::usable_sample_rate(sample_rate_hz)) {}

    // Clears both filters' integrators.
    void clear() { sections_.clear(); }

    // One stereo sample: input + (filtered - input) x mix per channel.
    // Inputs that are not finite count as silence; the mix is held within
    // 0..1 (not a number: 0).
    StereoSample process(StereoSample input, const FilterSettings& settings);

    // The same steps over a block in place, the settings held for all of it:
    // bit for bit what `process` gives sample by sample. Both spans have the
    // same length.
    void process_block(std::span<float> left, std::span<float> right,
                       const FilterSettings& settings);

private:
    template <FilterMode Mode>
    void run(std::span<float> left, std::span<float> right, const DampedSectionLanes::Gains& gains,
             float mix);

    // Lanes 0 and 2 the left channel, 1 and 3 the right (every lane carries
    // a signal, see DampedSectionLanes::step); the damping follows the
    // resonance as in StateVariableFilter.
    DampedSectionLanes sections_{2.0f};
    float sample_rate_hz_;
};

} // namespace kelvar_dsp::effects::filter
