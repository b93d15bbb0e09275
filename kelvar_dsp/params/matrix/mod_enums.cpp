/*
 * Maps the modulation source and destination enumerations to their texts through two constexpr
 * tables indexed by enum value, so each table's row order must match its enumeration's order in
 * the header. label() returns a row's label, or an empty view for a value past the table's end.
 * The variant builders turn each row's id and name into the ChoiceVariants that the choice
 * parameters list. The via list puts a "none" entry named "—" in front of the source variants, so
 * via value s + 1 is source s.
 */
#include "kelvar_dsp/params/matrix/mod_enums.hpp"

#include <array>

namespace kelvar_dsp::params::matrix {

namespace {

// One row per enum value: id is the stable text stored in saved states, name is the value name
// given to hosts, and label is the text the editor shows.
struct EnumText {
    std::string_view id;
    std::string_view name;
    std::string_view label;
};

// Sources show the same text as value name and as label.
constexpr std::array<EnumText, mod_source_count> source_texts{{
    {"env1", "Env 1", "Env 1"},
    {"env2", "Env 2", "Env 2"},
    {"lfo1", "LFO 1", "LFO 1"},
    {"lfo2", "LFO 2", "LFO 2"},
    {"vel", "Velocity", "Velocity"},
    {"key", "Key track", "Key track"},
    {"mw", "Mod wheel", "Mod wheel"},
    {"bend", "Pitch bend", "Pitch bend"},
    {"at", "Aftertouch", "Aftertouch"},
    {"rnd", "Random", "Random"},
    {"breath", "Breath", "Breath"},
    {"ped", "Pedal", "Pedal"},
    {"ped_l", "Pedal latch", "Pedal latch"},
}};

// For destinations the name spells the enumerator and the label is the readable text, so None is
// named "None" but labelled "Off".
constexpr std::array<EnumText, mod_destination_count> destination_texts{{
    {"none", "None", "Off"},
    {"fx_rotary_speed", "FxRotarySpeed", "Rotary Speed"},
    {"fx_rotary_brake", "FxRotaryBrake", "Rotary Brake"},
    {"fx_filter_cutoff", "FxFilterCutoff", "Filter Cutoff"},
    {"fx_filter_resonance", "FxFilterResonance", "Filter Resonance"},
    {"fx_filter_mix", "FxFilterMix", "Filter Mix"},
    {"fx_dist_drive", "FxDistDrive", "Dist Drive"},
    {"fx_dist_tone", "FxDistTone", "Dist Tone"},
    {"fx_dist_mix", "FxDistMix", "Dist Mix"},
    {"fx_chorus_rate", "FxChorusRate", "Chorus Rate"},
    {"fx_chorus_depth", "FxChorusDepth", "Chorus Depth"},
    {"fx_chorus_mix", "FxChorusMix", "Chorus Mix"},
    {"fx_flanger_rate", "FxFlangerRate", "Flanger Rate"},
    {"fx_flanger_depth", "FxFlangerDepth", "Flanger Depth"},
    {"fx_flanger_feedback", "FxFlangerFeedback", "Flanger Feedback"},
    {"fx_flanger_mix", "FxFlangerMix", "Flanger Mix"},
    {"fx_delay_time", "FxDelayTime", "Delay Time"},
    {"fx_delay_feedback", "FxDelayFeedback", "Delay Feedback"},
    {"fx_delay_mix", "FxDelayMix", "Delay Mix"},
    {"fx_reverb_size", "FxReverbSize", "Reverb Size"},
    {"fx_reverb_damp", "FxReverbDamp", "Reverb Damp"},
    {"fx_reverb_mix", "FxReverbMix", "Reverb Mix"},
    {"fx_eq_low_gain", "FxEqLowGain", "EQ Low Gain"},
    {"fx_eq_mid_freq", "FxEqMidFreq", "EQ Mid Freq"},
    {"fx_eq_mid_gain", "FxEqMidGain", "EQ Mid Gain"},
    {"fx_eq_high_gain", "FxEqHighGain", "EQ High Gain"},
}};

template <std::size_t N>
std::vector<platform::params::ChoiceVariant> variants_of(const std::array<EnumText, N>& texts) {
    std::vector<platform::params::ChoiceVariant> variants;
    variants.reserve(N + 1);
    for (const EnumText& text : texts) {
        // Only id and name go into a variant; the label stays in the table and is reached only
        // through label().
        variants.push_back({std::string(text.id), std::string(text.name)});
    }
    return variants;
}

} // namespace

std::string_view label(ModSource source) {
    const auto index = static_cast<std::size_t>(source);
    // The bounds check covers an enum made by casting an out-of-range integer:
    // static_cast<ModSource>(200) gives index 200, which is not below 13, so the result is empty.
    return index < source_texts.size() ? source_texts[index].label : std::string_view();
}

std::string_view label(ModDestination destination) {
    const auto index = static_cast<std::size_t>(destination);
    // Index 26 is one past FxEqHighGain and also yields an empty view.
    return index < destination_texts.size() ? destination_texts[index].label : std::string_view();
}

std::vector<platform::params::ChoiceVariant> mod_source_variants() {
    return variants_of(source_texts);
}

std::vector<platform::params::ChoiceVariant> mod_destination_variants() {
    return variants_of(destination_texts);
}

// Example: via value 0 is "none" shown as "—", and via value 7 is source 6, id "mw", name "Mod
// wheel".
std::vector<platform::params::ChoiceVariant> mod_via_variants() {
    std::vector<platform::params::ChoiceVariant> variants{{"none", "—"}};
    // The vector returned by variants_of lives until the loop ends, so its elements can be moved
    // out one by one.
    for (platform::params::ChoiceVariant& source : variants_of(source_texts)) {
        variants.push_back(std::move(source));
    }
    return variants;
}

} // namespace kelvar_dsp::params::matrix
