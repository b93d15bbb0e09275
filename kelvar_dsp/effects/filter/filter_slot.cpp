#include "kelvar_dsp/effects/filter/filter_slot.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::filter {

FilterSettings FilterSettings::from_frame(const EffectFrameValues& frame) {
    return {static_cast<FilterMode>(frame.fxfilter_mode), frame.fxfilter_cutoff, frame.fxfilter_res,
            frame.fxfilter_mix};
}

StereoSample FilterSlot::process(StereoSample input, const FilterSettings& settings) {
    using namespace dsp::lanes;
    const float left = dsp::finite_or_zero(input.left);
    const float right = dsp::finite_or_zero(input.right);
    const Lanes x = pair(left, right);
    sections_.set_damping(StateVariableFilter::damping(settings.resonance));
    const SectionLaneOutputs out = sections_.process(x, settings.cutoff_hz, sample_rate_hz_);
    Lanes wet;
    switch (settings.mode) {
    case FilterMode::Highpass:
        wet = x - splat(sections_.damping()) * out.band - out.low;
        break;
    case FilterMode::Bandpass:
        wet = out.band;
        break;
    case FilterMode::Notch:
        wet = out.low + (x - splat(sections_.damping()) * out.band - out.low);
        break;
    case FilterMode::Lowpass:
    default:
        wet = out.low;
        break;
    }
    const float wet_left = lane0(wet);
    const float wet_right = lane1(wet);
    // A mix from outside 0..1 would scale the difference of dry and wet
    // beyond either, up to infinity: it is held within 0..1, and a mix that
    // is not a number leaves the input dry.
    const float mix =
        std::isfinite(settings.mix) ? std::min(std::max(settings.mix, 0.0f), 1.0f) : 0.0f;
    // Fully wet: the filtered signal itself, without the formula's rounding.
    if (mix == 1.0f) {
        return {wet_left, wet_right};
    }
    return {left + (wet_left - left) * mix, right + (wet_right - right) * mix};
}

} // namespace kelvar_dsp::effects::filter
