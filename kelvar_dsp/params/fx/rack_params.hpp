#pragma once

#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <cstdint>
#include <vector>

namespace kelvar_dsp::params::fx {

// One position of the rack order: the effect number 1..8 (effect kind + 1) that runs
// there. Hidden from the host; the editor's rack changes it.
struct FxSlotParams {
    platform::params::IntegerParameter kind;

    // `slot_number` counts from 1.
    FxSlotParams(std::uint32_t slot_number, std::int32_t default_effect_number);
    std::vector<platform::params::ParamEntry> param_map() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;
};

// The two knobs (indices into the effect's knob list) that an effect's XY pad drives.
struct FxPadParams {
    platform::params::IntegerParameter x;
    platform::params::IntegerParameter y;

    FxPadParams();
    std::vector<platform::params::ParamEntry> param_map() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;
};

} // namespace kelvar_dsp::params::fx
