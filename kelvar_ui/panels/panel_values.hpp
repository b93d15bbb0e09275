#pragma once

// What the effect panels compute before they build anything: each effect's
// name, On switch, Mix and pad parameters by kind; the value a view or the XY
// pad shows for a parameter (the live modulated value while a modulation
// route drives it, else the parameter's own); the rates and times the views
// draw, tempo-synced ones at 120 BPM since the editor never learns the host
// tempo; the options of the pad's axis lists; and the one-gesture edits the
// dropdowns, the sync toggle and the axis lists send.

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvar_ui::panels {

using kelvar_dsp::params::fx::ChoiceParameter;
using kelvar_dsp::params::fx::ContinuousParameter;
using kelvar_dsp::params::fx::EffectKind;
using kelvar_dsp::params::fx::FxKnob;
using kelvar_dsp::params::fx::FxParams;
using kelvar_dsp::params::fx::IntegerParameter;
using kelvar_dsp::params::fx::SwitchParameter;
using widgets::ParamEdit;
using widgets::ParamHandle;

inline constexpr std::size_t kEffectCount = 8;
// A knob slot that is no modulation destination.
inline constexpr std::uint8_t kNoKnobSlot = 255;
// The tempo the editor shows synced rates and times at.
inline constexpr float kShownTempo_bpm = 120.0f;
// The division the sync toggle switches to: a quarter note.
inline constexpr std::uint8_t kQuarterDivision = 5;

// The live-value function of the effects page: the normalized value the
// audio thread runs a knob slot's parameter with while a route drives it.
using ModulatedValue = std::function<std::optional<float>(std::uint8_t knob_slot)>;

// "Filter" .. "Rotary"; the filter's name for a kind outside the eight.
std::string_view effect_name(std::uint8_t kind);
// A kind outside the eight counts as the filter, so that callers always get a parameter.
SwitchParameter& effect_on(FxParams& fx, std::uint8_t kind);
ContinuousParameter& effect_mix(FxParams& fx, std::uint8_t kind);
IntegerParameter& effect_pad_x(FxParams& fx, std::uint8_t kind);
IntegerParameter& effect_pad_y(FxParams& fx, std::uint8_t kind);

// A parameter's value as the views and the pad show it.
struct ShownValue {
    float plain = 0.0f;
    float normalized = 0.0f;
};
// The live value of the knob slot when `modulated_value` reports one (on the
// parameter's steps when it has them), else the parameter's current value.
ShownValue shown_value(const ContinuousParameter& param, std::uint8_t knob_slot,
                       const ModulatedValue& modulated_value);
// The normalized live value of the knob slot, or none.
std::optional<float> live_value(std::uint8_t knob_slot, const ModulatedValue& modulated_value);

// The sync division 1..12 a sync parameter holds; none for free running (0)
// and for anything outside 1..12.
std::optional<std::uint8_t> synced_division(const ChoiceParameter& sync);
// The rate a chorus or flanger view draws: the synced rate at 120 BPM, else
// the rate knob's shown value.
float shown_rate_hz(const ContinuousParameter& rate, const ChoiceParameter& sync,
                    std::uint8_t knob_slot, const ModulatedValue& modulated_value);
// The delay time the delay view draws: the synced time at 120 BPM, else the
// time knob's shown value.
float shown_delay_time_s(const kelvar_dsp::params::fx::DelayParams& delay,
                         const ModulatedValue& modulated_value);
// A choice's current index when it lies below `count`, else 0 (the first choice).
std::uint8_t choice_or_first(const ChoiceParameter& choice, std::size_t count);

// One gesture setting a choice to an index.
ParamEdit select_choice(ChoiceParameter& choice, std::size_t index);
// One gesture setting a pad axis to a knob index.
ParamEdit select_pad_axis(IntegerParameter& axis, std::size_t knob_index);
// The sync toggle's gesture: a quarter note when not synced, else free running.
ParamEdit toggle_sync(ChoiceParameter& sync);

// An entry of a pad axis list: a knob's label and its index in the knob list.
struct PadAxisOption {
    std::string label;
    std::size_t knob_index = 0;

    friend bool operator==(const PadAxisOption&, const PadAxisOption&) = default;
};
// Every knob but the other axis's, in list order.
std::vector<PadAxisOption> pad_axis_options(const std::vector<FxKnob>& knobs, std::size_t other);
// The display text (unit included) of a knob's shown value.
std::string pad_axis_value_text(const FxKnob& knob, const ModulatedValue& modulated_value);

// The curve an LFO shape cell draws at x (in turns): a triangle for shape 1,
// else a sine, both between -1 and 1.
float lfo_shape_preview(std::uint8_t shape, float x);

} // namespace kelvar_ui::panels
