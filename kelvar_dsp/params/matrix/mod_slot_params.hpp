#pragma once

#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <cstdint>
#include <vector>

namespace kelvar_dsp::params::matrix {

// One modulation slot: a source, optionally scaled by a second ("via") source, drives one
// destination by an amount; flip inverts it and bypass silences the slot.
struct ModSlotParams {
    platform::params::ChoiceParameter src;
    platform::params::ChoiceParameter dst;
    platform::params::ContinuousParameter amt;
    platform::params::ChoiceParameter via;
    platform::params::SwitchParameter flip;
    platform::params::SwitchParameter byp;

    // `slot_number` (1 or 2) goes into the display names ("Mod 1 Src").
    ModSlotParams(std::uint32_t slot_number, ModSource default_source,
                  ModDestination default_destination, float default_amount);
    ModSlotParams(const ModSlotParams&) = delete;
    ModSlotParams& operator=(const ModSlotParams&) = delete;

    std::vector<platform::params::ParamEntry> param_map() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;
};

} // namespace kelvar_dsp::params::matrix
