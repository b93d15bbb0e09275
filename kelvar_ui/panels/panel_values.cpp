/*
 * Resolves what the effect panels display and send, from an effect kind and the parameter set.
 * Kinds outside the eight collapse to the filter through known_kind, so every kind lookup yields a
 * real parameter. Shown values take the clamped live modulation value from the page's callback
 * when it reports a finite one, else the parameter's stored value. Synced rates and delay times
 * come from the DSP tempo helpers at the fixed shown tempo. The choice, pad-axis and sync edits
 * are each built as one set_once gesture on a ParamHandle.
 */
#include "kelvar_ui/panels/panel_values.hpp"

#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"
#include "kelvar_ui/widgets/segmented.hpp"

#include <array>
#include <cmath>

namespace kelvar_ui::panels {
namespace {

// Indexed by kind, in the same order as the cases of with_group, so a name and its parameter group
// always agree.
constexpr std::array<std::string_view, kEffectCount> kEffectNames{
    "Filter", "Distortion", "Chorus", "Flanger", "Delay", "Reverb", "EQ", "Rotary"};
// The highest sync division that counts as synced; 0 and anything above this read as free running.
constexpr std::uint8_t kLastDivision = 12;

// Used by every kind lookup here, so kind 9 behaves exactly like kind 0.
std::uint8_t known_kind(std::uint8_t kind) {
    return kind < kEffectCount ? kind : std::uint8_t{0};
}

// `f` applied to the parameter group of an effect kind.
template <class F>
decltype(auto) with_group(FxParams& fx, std::uint8_t kind, F&& f) {
    // The filter sits in the default branch, so it serves both kind 0 and any out-of-range kind
    // after known_kind.
    switch (known_kind(kind)) {
    case 1:
        return f(fx.distortion);
    case 2:
        return f(fx.chorus);
    case 3:
        return f(fx.flanger);
    case 4:
        return f(fx.delay);
    case 5:
        return f(fx.reverb);
    case 6:
        return f(fx.eq);
    case 7:
        return f(fx.rotary);
    default:
        return f(fx.filter);
    }
}

float clamp_unit(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

} // namespace

std::string_view effect_name(std::uint8_t kind) {
    return kEffectNames[known_kind(kind)];
}

SwitchParameter& effect_on(FxParams& fx, std::uint8_t kind) {
    return with_group(fx, kind, [](auto& group) -> SwitchParameter& { return group.on; });
}

ContinuousParameter& effect_mix(FxParams& fx, std::uint8_t kind) {
    return with_group(fx, kind, [](auto& group) -> ContinuousParameter& { return group.mix; });
}

IntegerParameter& effect_pad_x(FxParams& fx, std::uint8_t kind) {
    return fx.pads[known_kind(kind)].x;
}

IntegerParameter& effect_pad_y(FxParams& fx, std::uint8_t kind) {
    return fx.pads[known_kind(kind)].y;
}

std::optional<float> live_value(std::uint8_t knob_slot, const ModulatedValue& modulated_value) {
    // No destination slot or no callback means nothing is modulating this knob.
    if (knob_slot == kNoKnobSlot || !modulated_value) {
        return std::nullopt;
    }
    const std::optional<float> v = modulated_value(knob_slot);
    // A NaN or infinite value is dropped rather than clamped, so the caller falls back to the
    // stored value; a finite 1.3 is shown as 1.0.
    if (!v || !std::isfinite(*v)) {
        return std::nullopt;
    }
    return clamp_unit(*v);
}

ShownValue shown_value(const ContinuousParameter& param, std::uint8_t knob_slot,
                       const ModulatedValue& modulated_value) {
    const std::optional<float> v = live_value(knob_slot, modulated_value);
    if (!v) {
        // Both halves come from the parameter itself when no live value exists.
        return {param.value(), static_cast<float>(param.normalized_value())};
    }
    // Mapped into the parameter's range and then snapped, so a stepped parameter never shows a
    // value between its steps.
    float plain = param.range().unnormalize(*v);
    if (const std::optional<float> step = param.step_size()) {
        plain = param.range().snap(plain, *step);
    }
    return {plain, *v};
}

std::optional<std::uint8_t> synced_division(const ChoiceParameter& sync) {
    const std::int32_t d = sync.value();
    if (d >= 1 && d <= kLastDivision) {
        return static_cast<std::uint8_t>(d);
    }
    return std::nullopt;
}

float shown_rate_hz(const ContinuousParameter& rate, const ChoiceParameter& sync,
                    std::uint8_t knob_slot, const ModulatedValue& modulated_value) {
    // If the tempo helper yields no rate for this division, the free-running knob value is shown
    // instead.
    if (const std::optional<std::uint8_t> d = synced_division(sync)) {
        if (const std::optional<float> hz =
                kelvar_dsp::synthesis::tavlin::tempo_synced_rate(*d, kShownTempo_bpm)) {
            return *hz;
        }
    }
    return shown_value(rate, knob_slot, modulated_value).plain;
}

float shown_delay_time_s(const kelvar_dsp::params::fx::DelayParams& delay,
                         const ModulatedValue& modulated_value) {
    if (const std::optional<float> s =
            kelvar_dsp::synthesis::tavlin::synced_delay_time(delay, kShownTempo_bpm)) {
        return *s;
    }
    constexpr std::uint8_t kDelayTimeSlot = 13;
    return shown_value(delay.time, kDelayTimeSlot, modulated_value).plain;
}

std::uint8_t choice_or_first(const ChoiceParameter& choice, std::size_t count) {
    const std::int32_t v = choice.value();
    // A negative index or one at or past `count` falls back to 0.
    return v >= 0 && static_cast<std::size_t>(v) < count ? static_cast<std::uint8_t>(v)
                                                         : std::uint8_t{0};
}

ParamEdit select_choice(ChoiceParameter& choice, std::size_t index) {
    const ParamHandle handle(choice);
    // The index is treated as a plain value and normalized through the handle, so it lands on that
    // choice in the parameter's own range.
    return ParamEdit::set_once(handle, handle.plain_to_normalized(static_cast<float>(index)));
}

ParamEdit select_pad_axis(IntegerParameter& axis, std::size_t knob_index) {
    const ParamHandle handle(axis);
    return ParamEdit::set_once(handle, handle.plain_to_normalized(static_cast<float>(knob_index)));
}

ParamEdit toggle_sync(ChoiceParameter& sync) {
    // Any division in 1..12 turns sync off; 0 or an out-of-range value switches to a quarter note.
    return select_choice(sync, synced_division(sync) ? 0 : kQuarterDivision);
}

std::vector<PadAxisOption> pad_axis_options(const std::vector<FxKnob>& knobs, std::size_t other) {
    std::vector<PadAxisOption> options;
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        // Each option keeps its original index: with three knobs and `other` = 1, the list holds
        // indices 0 and 2. An `other` past the end excludes nothing.
        if (i != other) {
            options.push_back({std::string(knobs[i].label), i});
        }
    }
    return options;
}

std::string pad_axis_value_text(const FxKnob& knob, const ModulatedValue& modulated_value) {
    // A knob without a parameter gets an empty text.
    if (knob.parameter == nullptr) {
        return {};
    }
    // The parameter's own value in full precision, so the text names it exactly.
    const std::optional<float> live = live_value(knob.destination, modulated_value);
    return knob.parameter->normalized_to_text(live ? *live : knob.parameter->normalized_value(),
                                              true);
}

float lfo_shape_preview(std::uint8_t shape, float x) {
    // Only shape 1 draws a triangle; every other shape value draws a sine.
    return shape == 1 ? widgets::triangle_shape(x) : widgets::sine_shape(x);
}

} // namespace kelvar_ui::panels
