/*
 * Builds the six parameters of one modulation slot with display names of the form "Mod n <what>".
 * It lists them under short keys for the parameter tree. When deserializing it only logs fields it
 * does not know, because the slot keeps no fields of its own.
 */
#include "kelvar_dsp/params/matrix/mod_slot_params.hpp"

#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/formatters.hpp"
#include "platform/param_model/param_tree.hpp"

#include <string>

namespace kelvar_dsp::params::matrix {

namespace {

namespace pm = platform::params;

constexpr const char* log_target = "kelvar_dsp::params::matrix";

// Example: slot_name(2, "Bypass") gives "Mod 2 Bypass".
std::string slot_name(std::uint32_t slot_number, std::string_view what) {
    return "Mod " + std::to_string(slot_number) + " " + std::string(what);
}

} // namespace

// A choice parameter takes its default as an int32 index into its variant list, so the casts of
// the source and destination defaults rely on the variant lists following enum order. Via defaults
// to 0, the "none" entry, and flip and bypass start off.
ModSlotParams::ModSlotParams(std::uint32_t n, ModSource default_source,
                             ModDestination default_destination, float default_amount)
    : src(slot_name(n, "Src"), static_cast<std::int32_t>(default_source), mod_source_variants()),
      dst(slot_name(n, "Dst"), static_cast<std::int32_t>(default_destination),
          mod_destination_variants()),
      amt(slot_name(n, "Amt"), default_amount, pm::FloatValueRange::linear(-1.0f, 1.0f),
          {.smoothing = pm::SmoothingStyle::linear(20.0f),
           .value_to_string = [](float v) { return pm::format_rounded(v, 2); }}),
      via(slot_name(n, "Via"), 0, mod_via_variants()), flip(slot_name(n, "Flip"), false),
      byp(slot_name(n, "Bypass"), false) {}

std::vector<pm::ParamEntry> ModSlotParams::param_map() const {
    // These keys are the leaf names under each slot's array element in the parameter tree.
    return {pm::leaf_entry("src", src), pm::leaf_entry("dst", dst),   pm::leaf_entry("amt", amt),
            pm::leaf_entry("via", via), pm::leaf_entry("flip", flip), pm::leaf_entry("byp", byp)};
}

void ModSlotParams::deserialize_fields(const pm::FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

} // namespace kelvar_dsp::params::matrix
