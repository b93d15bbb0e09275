/*
 * Defines the hidden rack parameters: one integer per slot holding the effect number that runs
 * there, and an X and Y knob index per effect pad. All share the range 0..15 and are flagged
 * hidden and non-automatable. Each exposes one entry per parameter in its param map. Their
 * deserialize_fields only logs fields it does not recognise.
 */
#include "kelvar_dsp/params/fx/rack_params.hpp"

#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"

#include <string>

namespace kelvar_dsp::params::fx {

namespace {

namespace pm = platform::params;

constexpr const char* log_target = "kelvar_dsp::params::fx";

// Room for more effects and knobs than there are today, so stored values keep their
// meaning if either list grows.
constexpr pm::IntValueRange rack_value_range{.min = 0, .max = 15};

pm::IntParamOptions hidden_options() {
    return {.flags = {.hidden = true, .non_automatable = true}};
}

} // namespace

// The slot name carries its 1-based number, as in "FX Slot 1".
FxSlotParams::FxSlotParams(std::uint32_t slot_number, std::int32_t default_effect_number)
    : kind("FX Slot " + std::to_string(slot_number), default_effect_number, rack_value_range,
           hidden_options()) {}

std::vector<pm::ParamEntry> FxSlotParams::param_map() const {
    return {pm::leaf_entry("kind", kind)};
}

// The slot has no stored fields beyond its parameter, so anything left over is only logged, not
// applied.
void FxSlotParams::deserialize_fields(const pm::FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// The defaults 0 and 1 point the pad at two different knobs.
FxPadParams::FxPadParams()
    : x("FX Pad X", 0, rack_value_range, hidden_options()),
      y("FX Pad Y", 1, rack_value_range, hidden_options()) {}

std::vector<pm::ParamEntry> FxPadParams::param_map() const {
    return {pm::leaf_entry("x", x), pm::leaf_entry("y", y)};
}

void FxPadParams::deserialize_fields(const pm::FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

} // namespace kelvar_dsp::params::fx
