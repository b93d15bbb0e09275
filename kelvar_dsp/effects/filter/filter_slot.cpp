#include "kelvar_dsp/effects/filter/filter_slot.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::filter {

StereoSample FilterSlot::process(StereoSample input, const FilterSettings& settings) {
    float left = input.left;
    float right = input.right;
    process_block({&left, 1}, {&right, 1}, settings);
    return {left, right};
}

void FilterSlot::process_block(std::span<float> left, std::span<float> right,
                               const FilterSettings& settings) {
    sections_.set_damping(StateVariableFilter::damping(settings.resonance));
    const DampedSectionLanes::Gains& gains = sections_.follow(settings.cutoff_hz, sample_rate_hz_);
    // A mix from outside 0..1 would scale the difference of dry and wet
    // beyond either, up to infinity: it is held within 0..1, and a mix that
    // is not a number leaves the input dry.
    const float mix =
        std::isfinite(settings.mix) ? std::min(std::max(settings.mix, 0.0f), 1.0f) : 0.0f;
    switch (settings.mode) {
    case FilterMode::Highpass:
        return run<FilterMode::Highpass>(left, right, gains, mix);
    case FilterMode::Bandpass:
        return run<FilterMode::Bandpass>(left, right, gains, mix);
    case FilterMode::Notch:
        return run<FilterMode::Notch>(left, right, gains, mix);
    case FilterMode::Lowpass:
    default:
        return run<FilterMode::Lowpass>(left, right, gains, mix);
    }
}

template <FilterMode Mode>
void FilterSlot::run(std::span<float> left, std::span<float> right,
                     const DampedSectionLanes::Gains& gains_in, float mix) {
    using namespace dsp::lanes;
    // Gains and states in locals: the stores to the output cannot then
    // make the loop read them again.
    const DampedSectionLanes::Gains gains = gains_in;
    Lanes state1 = sections_.state1();
    Lanes state2 = sections_.state2();
    const Lanes damping = splat(sections_.damping());
    const Lanes wet_share = splat(mix);
    for (std::size_t n = 0; n < left.size(); ++n) {
        // Inputs that are not finite count as silence.
        const Lanes input =
            finite_or_zero(_mm_unpacklo_ps(_mm_set_ss(left[n]), _mm_set_ss(right[n])));
        const Lanes x = _mm_movelh_ps(input, input);
        const SectionLaneOutputs out = DampedSectionLanes::step(gains, x, state1, state2);
        Lanes wet;
        if constexpr (Mode == FilterMode::Highpass) {
            wet = x - damping * out.band - out.low;
        } else if constexpr (Mode == FilterMode::Bandpass) {
            wet = out.band;
        } else if constexpr (Mode == FilterMode::Notch) {
            wet = out.low + (x - damping * out.band - out.low);
        } else {
            wet = out.low;
        }
        // Fully wet: the filtered signal itself, without the formula's
        // rounding.
        const Lanes y = mix == 1.0f ? wet : x + (wet - x) * wet_share;
        left[n] = lane0(y);
        right[n] = lane1(y);
    }
    sections_.set_states(state1, state2);
}

} // namespace kelvar_dsp::effects::filter
