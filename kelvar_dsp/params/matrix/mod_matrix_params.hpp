#pragma once

#include "kelvar_dsp/params/matrix/mod_slot_params.hpp"

#include <array>
#include <atomic>
#include <cstdint>

namespace kelvar_dsp::params::matrix {

// The two modulation slots.
struct ModMatrixParams {
    std::array<ModSlotParams, 2> slots;
    // Counts the writes to the slots' parameters (values, smoother snaps and resets), so
    // that the render reads the slots again only after something changed.
    std::atomic<std::uint32_t> changes{0};

    // Slot 1 reads the mod wheel and slot 2 the latched pedal, both driving the rotary
    // speed fully.
    ModMatrixParams();

    std::vector<platform::params::ParamEntry> param_map() const;
    platform::params::FieldMap serialize_fields() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;
};

} // namespace kelvar_dsp::params::matrix
