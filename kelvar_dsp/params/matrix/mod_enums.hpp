#pragma once

#include "platform/param_model/choice_parameter.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvar_dsp::params::matrix {

// What a modulation slot reads, in the order of the plug-in's modulation source values.
enum class ModSource : std::uint8_t {
    Env1,
    Env2,
    Lfo1,
    Lfo2,
    Velocity,
    KeyTrack,
    ModWheel,
    PitchBend,
    Aftertouch,
    Random,
    Breath,
    Pedal,
    PedalLatch,
};
inline constexpr std::uint8_t mod_source_count = 13;

// What a modulation slot drives: nothing, the two rotary switches, then the 23 float
// effect parameters (destination index = value - 3).
enum class ModDestination : std::uint8_t {
    None,
    FxRotarySpeed,
    FxRotaryBrake,
    FxFilterCutoff,
    FxFilterResonance,
    FxFilterMix,
    FxDistDrive,
    FxDistTone,
    FxDistMix,
    FxChorusRate,
    FxChorusDepth,
    FxChorusMix,
    FxFlangerRate,
    FxFlangerDepth,
    FxFlangerFeedback,
    FxFlangerMix,
    FxDelayTime,
    FxDelayFeedback,
    FxDelayMix,
    FxReverbSize,
    FxReverbDamp,
    FxReverbMix,
    FxEqLowGain,
    FxEqMidFreq,
    FxEqMidGain,
    FxEqHighGain,
};
inline constexpr std::uint8_t mod_destination_count = 26;

// The scaling source of a slot: value 0 is none, value s + 1 is source s.
inline constexpr std::uint8_t mod_via_count = 14;

// The texts the editor's lists and rings show; empty for a value outside the enumeration.
std::string_view label(ModSource source);
std::string_view label(ModDestination destination);

// The parameters' values: stable ids (saved states) and names (hosts).
std::vector<platform::params::ChoiceVariant> mod_source_variants();
std::vector<platform::params::ChoiceVariant> mod_destination_variants();
std::vector<platform::params::ChoiceVariant> mod_via_variants();

} // namespace kelvar_dsp::params::matrix
