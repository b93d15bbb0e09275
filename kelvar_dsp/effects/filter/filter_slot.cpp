#include "kelvar_dsp/effects/filter/filter_slot.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"

namespace kelvar_dsp::effects::filter {

FilterSettings FilterSettings::from_frame(const EffectFrameValues& frame) {
    return {static_cast<FilterMode>(frame.fxfilter_mode), frame.fxfilter_cutoff, frame.fxfilter_res,
            frame.fxfilter_mix};
}

StereoSample FilterSlot::process(StereoSample input, const FilterSettings& settings) {
    const float left = dsp::finite_or_zero(input.left);
    const float right = dsp::finite_or_zero(input.right);
    left_.mode = settings.mode;
    right_.mode = settings.mode;
    const float wet_left =
        left_.process(left, settings.cutoff_hz, settings.resonance, sample_rate_hz_);
    const float wet_right =
        right_.process(right, settings.cutoff_hz, settings.resonance, sample_rate_hz_);
    // Fully wet: the filtered signal itself, without the formula's rounding.
    if (settings.mix == 1.0f) {
        return {wet_left, wet_right};
    }
    return {left + (wet_left - left) * settings.mix, right + (wet_right - right) * settings.mix};
}

} // namespace kelvar_dsp::effects::filter
