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

FxKnob knob(std::string_view label, const ContinuousParameter& parameter,
            std::uint8_t destination = no_destination) {
    return FxKnob{label, mutable_param(parameter), destination};
}

} // namespace

std::vector<FxKnob> FxParams::knobs(EffectKind kind) const {
    switch (kind) {
    case EffectKind::Filter:
        return {knob("Cutoff", filter.cutoff, 0), knob("Resonance", filter.res, 1),
                knob("Mix", filter.mix, 2)};
    case EffectKind::Distortion:
        return {knob("Drive", distortion.drive, 3),  knob("Tone", distortion.tone, 4),
                knob("Mix", distortion.mix, 5),      knob("Bias", distortion.bias),
                knob("Low cut", distortion.lcut),    knob("Presence", distortion.pres),
                knob("Crossover", distortion.xover), knob("Low keep", distortion.keep)};
    case EffectKind::Chorus:
        return {knob("Rate", chorus.rate, 6),  knob("Depth", chorus.depth, 7),
                knob("Time", chorus.delay),    knob("Mix", chorus.mix, 8),
                knob("Spread", chorus.spread), knob("Phase", chorus.phase),
                knob("Tone", chorus.tone),     knob("Drift", chorus.drift)};
    case EffectKind::Flanger:
        return {knob("Time", flanger.delay),   knob("Feedback", flanger.fb, 11),
                knob("Rate", flanger.rate, 9), knob("Depth", flanger.depth, 10),
                knob("Mix", flanger.mix, 12),  knob("Phase", flanger.phase),
                knob("Damp", flanger.damp)};
    case EffectKind::Delay:
        return {knob("Time", delay.time, 13), knob("Feedback", delay.fb, 14),
                knob("Low cut", delay.lcut), knob("High cut", delay.hcut),
                knob("Mix", delay.mix, 15)};
    case EffectKind::Reverb:
        return {knob("Size", reverb.size, 16), knob("Damping", reverb.damp, 17),
                knob("Width", reverb.width), knob("Pre-delay", reverb.pre),
                knob("Mix", reverb.mix, 18)};
    case EffectKind::Eq:
        return {knob("Mid freq", eq.mfreq, 20),
                knob("Mid gain", eq.mgain, 21),
                knob("Low", eq.lfreq),
                knob("Low gain", eq.lgain, 19),
                knob("Q", eq.mq),
                knob("High", eq.hfreq),
                knob("High gain", eq.hgain, 22),
                knob("Low cut", eq.lcut),
                knob("High cut", eq.hcut),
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
    // The range clamps the sum to 0..1 (infinite offsets included) before mapping back.
    const float shifted =
        parameter->range().unnormalize(parameter->range().normalize(plain) + offset);
    if (const std::optional<float> step = parameter->step_size()) {
        return parameter->range().snap(shifted, *step);
    }
    return shifted;
}

} // namespace kelvar_dsp::params::fx
