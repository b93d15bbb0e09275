/*
 * Builds the organ's full parameter set from a preset record. The drawbar, percussion, click,
 * vintage and key-compression defaults and the effect settings come from the record; tuning, the
 * splits, the channels, gain and pedal hold take fixed values. The default constructor uses
 * factory preset 0. A release-ordered flag lets the editor tell the audio thread that a preset was
 * applied.
 */
#include "tavlin/params/organ_params.hpp"

#include "kelvar_dsp/params/fx/param_builders.hpp"
#include "platform/param_model/formatters.hpp"
#include "platform/param_model/param_tree.hpp"
#include "tavlin/params/organ_formatters.hpp"
#include "tavlin/params/organ_param_builders.hpp"
#include "tavlin/presets/factory_bank.hpp"

#include <string>

namespace tavlin::params {

namespace pm = platform::params;

namespace {

using kelvar_dsp::params::matrix::ModDestination;
using kelvar_dsp::params::matrix::ModSource;

// Index order of each manual's nine drawbars, used to build their display names.
constexpr std::array<std::string_view, 9> manual_footages{"16'", "5⅓'", "8'",  "4'", "2⅔'",
                                                          "2'",  "1⅗'", "1⅓'", "1'"};
constexpr std::array<std::string_view, 2> pedal_footages{"16'", "8'"};

// The rack order a fresh instance starts with: Filter, Distortion, EQ, Chorus, Flanger,
// Delay, Rotary, Reverb.
constexpr kelvar_dsp::effects::EffectOrder default_rack_order{0, 1, 6, 2, 3, 4, 7, 5};

// One choice variant per factory preset, in bank order, so the choice index equals the preset
// index.
std::vector<pm::ChoiceVariant> preset_variants() {
    std::vector<pm::ChoiceVariant> variants;
    variants.reserve(presets::FactoryPreset::count);
    for (std::size_t i = 0; i < presets::FactoryPreset::count; ++i) {
        variants.push_back({std::string(presets::FactoryPreset::id(i)),
                            std::string(presets::FactoryPreset::name(i))});
    }
    return variants;
}

// All N drawbars share `inner_id` and differ only in name and default; for example, prefix "Upper
// " and footage "8'" give "Upper 8'". DrawbarParams can be neither copied nor assigned, so the
// array comes from build_array.
template <std::size_t N>
std::array<DrawbarParams, N> drawbars(std::string_view inner_id, std::string_view prefix,
                                      const std::array<std::string_view, N>& footages,
                                      const std::array<std::uint8_t, N>& levels) {
    return pm::build_array<N>([&](std::size_t i) {
        return DrawbarParams(inner_id, std::string(prefix) + std::string(footages[i]), levels[i]);
    });
}

} // namespace

OrganParams::OrganParams() : OrganParams(presets::FactoryPreset::record(0)) {}

// Member initializers run in declaration order. The pedal array is built from the two-footage
// list, and the effects start in the fixed default rack order.
OrganParams::OrganParams(const kelvar_dsp::presets::PresetRecord& init)
    : preset("Preset", 0, preset_variants(), {.non_automatable = true}),
      upper(drawbars("pos", "Upper ", manual_footages, init.upper)),
      pedal(drawbars("pedal", "Pedal ", pedal_footages, init.pedal)),
      lower(drawbars("lower", "Lower ", manual_footages, init.lower)),
      perc_on("Percussion", init.perc_on), perc_third("Percussion Third", init.perc_third),
      perc_soft("Percussion Soft", init.perc_soft), perc_fast("Percussion Fast", init.perc_fast),
      click(kelvar_dsp::params::fx::unit_param("Key Click", init.click)),
      vintage("Vintage", init.vintage), keycomp("Key Compression", init.key_comp),
      tuning(
          "Tuning", 440.0f, pm::FloatValueRange::linear(415.0f, 466.0f),
          {.unit = " Hz", .value_to_string = [](float hz) { return pm::format_rounded(hz, 1); }}),
      split("Split", 48, pm::IntValueRange::linear(36, 49),
            {.value_to_string = format_note_name,
             .string_to_value = parse_note_name_or_number,
             .flags = {.non_automatable = true}}),
      lsplit("Lower Split", 36, pm::IntValueRange::linear(36, 84),
             {.value_to_string = format_lower_split,
              .string_to_value = parse_lower_split,
              .flags = {.non_automatable = true}}),
      lower_ch(channel_param("Lower Channel", 2)), pedal_ch(channel_param("Pedal Channel", 3)),
      gain(gain_param(0.0f, 12.0f)), fx(init.effects, default_rack_order), mod(),
      pedal_hold("Pedal Holds Notes", false) {}

// This release store pairs with the acquire-release exchange in take_preset_applied, so writes
// made before raising the flag are visible to the thread that reads 1.
void request_params_refresh(OrganParams& params) {
    params.preset_applied.store(1, std::memory_order_release);
}

} // namespace tavlin::params
