#pragma once

#include "kelvar_dsp/effects/delay/delay_settings.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"
#include "platform/param_model/choice_parameter.hpp"

#include <cstdint>
#include <vector>

namespace kelvar_dsp::params::fx {

// The values of the effects' enumerated parameters, in index order. The ids are what saved
// states store; the names are what hosts and the editor show.

// The filter mode and the delay type are the effects' own: a code means one thing
// from the parameter to the sound.
using FilterMode = effects::filter::FilterMode;
enum class DistShape : std::uint8_t { Soft, Hard, Fold };
// Off runs the rate free in Hz; the others lock it to the host tempo.
enum class SyncDivision : std::uint8_t {
    Off,
    Whole4,
    Whole2,
    Whole,
    Half,
    Quarter,
    QuarterTriplet,
    EighthDotted,
    Eighth,
    EighthTriplet,
    Sixteenth,
    SixteenthTriplet,
    ThirtySecond,
};
enum class LfoShape : std::uint8_t { Sine, Triangle };
using DelayType = effects::DelayType;
enum class ReverbKind : std::uint8_t { Room, Hall, Plate };
enum class RotarySpeed : std::uint8_t { Stop, Slow, Fast };

std::vector<platform::params::ChoiceVariant> filter_mode_variants();
std::vector<platform::params::ChoiceVariant> dist_shape_variants();
std::vector<platform::params::ChoiceVariant> sync_division_variants();
std::vector<platform::params::ChoiceVariant> lfo_shape_variants();
std::vector<platform::params::ChoiceVariant> delay_type_variants();
std::vector<platform::params::ChoiceVariant> reverb_kind_variants();
std::vector<platform::params::ChoiceVariant> rotary_speed_variants();

} // namespace kelvar_dsp::params::fx
