#include "kelvar_dsp/params/fx/fx_params.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::params::fx {

namespace {

ContinuousParameter* mutable_param(const ContinuousParameter& parameter) {
    // Knobs hand the parameter to controls that change it through the host adapter;
    // the value is an atomic shared by every holder of the set.
    return const_cast<ContinuousParameter*>(&parameter);
}

} // namespace

std::vector<FxKnob> FxParams::knobs(EffectKind kind) const {
    // A knob's modulation index is its parameter's place in the destination table, so the
    // two can never disagree.
    const auto knob = [this](std::string_view label, const ContinuousParameter& parameter) {
        const auto found = std::find(destinations_.begin(), destinations_.end(), &parameter);
        const auto destination = found == destinations_.end()
                                     ? no_destination
                                     : static_cast<std::uint8_t>(found - destinations_.begin());
        return FxKnob{label, mutable_param(parameter), destination};
    };
    switch (kind) {
    case EffectKind::Filter:
        return {knob("Cutoff", filter.cutoff), knob("Resonance", filter.res),
                knob("Mix", filter.mix)};
    case EffectKind::Distortion:
        return {knob("Drive", distortion.drive),     knob("Tone", distortion.tone),
                knob("Mix", distortion.mix),         knob("Bias", distortion.bias),
                knob("Low cut", distortion.lcut),    knob("Presence", distortion.pres),
                knob("Crossover", distortion.xover), knob("Low keep", distortion.keep)};
    case EffectKind::Chorus:
        return {knob("Rate", chorus.rate),     knob("Depth", chorus.depth),
                knob("Time", chorus.delay),    knob("Mix", chorus.mix),
                knob("Spread", chorus.spread), knob("Phase", chorus.phase),
                knob("Tone", chorus.tone),     knob("Drift", chorus.drift)};
    case EffectKind::Flanger:
        return {knob("Time", flanger.delay), knob("Feedback", flanger.fb),
                knob("Rate", flanger.rate),  knob("Depth", flanger.depth),
                knob("Mix", flanger.mix),    knob("Phase", flanger.phase),
                knob("Damp", flanger.damp)};
    case EffectKind::Delay:
        return {knob("Time", delay.time), knob("Feedback", delay.fb), knob("Low cut", delay.lcut),
                knob("High cut", delay.hcut), knob("Mix", delay.mix)};
    case EffectKind::Reverb:
        return {knob("Size", reverb.size), knob("Damping", reverb.damp),
                knob("Width", reverb.width), knob("Pre-delay", reverb.pre),
                knob("Mix", reverb.mix)};
    case EffectKind::Eq:
        return {knob("Mid freq", eq.mfreq),  knob("Mid gain", eq.mgain), knob("Low", eq.lfreq),
                knob("Low gain", eq.lgain),  knob("Q", eq.mq),           knob("High", eq.hfreq),
                knob("High gain", eq.hgain), knob("Low cut", eq.lcut),   knob("High cut", eq.hcut),
                knob("Mix", eq.mix)};
    case EffectKind::Rotary:
        return {knob("Spread", rotary.spread), knob("Distance", rotary.dist),
                knob("Balance", rotary.bal), knob("Mix", rotary.mix)};
    }
    // A kind outside the eight (a corrupt value) shows the filter's knobs rather than none,
    // so that callers may always index the list.
    return knobs(EffectKind::Filter);
}

std::pair<std::size_t, std::size_t> FxParams::pad_axes(EffectKind kind) const {
    const std::size_t count = knobs(kind).size();
    const auto index = static_cast<std::size_t>(kind);
    const FxPadParams& pad = pads[index < pads.size() ? index : 0];
    const auto last = static_cast<std::int32_t>(count - 1);
    const auto x = static_cast<std::size_t>(std::clamp(pad.x.value(), 0, last));
    auto y = static_cast<std::size_t>(std::clamp(pad.y.value(), 0, last));
    if (y == x) {
        y = (x + 1) % count;
    }
    return {x, y};
}

ContinuousParameter* FxParams::destination_parameter(std::size_t destination) const {
    return destination < destinations_.size() ? destinations_[destination] : nullptr;
}

float FxParams::modulated_value(std::size_t destination, float plain, float offset) const {
    const ContinuousParameter* parameter = destination_parameter(destination);
    if (parameter == nullptr) {
        return plain;
    }
    if (std::isnan(offset)) {
        offset = 0.0f;
    }
    // The range clamps the sum to 0..1 (infinite offsets included) before mapping back;
    // per sample, so in single precision.
    const float shifted =
        parameter->range().unnormalize_f32(parameter->range().normalize_f32(plain) + offset);
    if (const std::optional<float> step = parameter->step_size()) {
        return parameter->range().snap(shifted, *step);
    }
    return shifted;
}

} // namespace kelvar_dsp::params::fx
