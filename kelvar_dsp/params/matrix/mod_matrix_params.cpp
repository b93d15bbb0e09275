/*
 * Builds the two-slot modulation matrix and attaches every slot parameter to the shared change
 * counter. It lays out the slots' parameters and saved fields as numbered array elements named
 * "Mod slot". Serializing writes no fields. Deserializing logs fields it does not know and hands
 * each slot the fields of its own element.
 */
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"

#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"

namespace kelvar_dsp::params::matrix {

namespace {

namespace pm = platform::params;

constexpr const char* log_target = "kelvar_dsp::params::matrix";

} // namespace

ModMatrixParams::ModMatrixParams()
    : slots{ModSlotParams(1, ModSource::ModWheel, ModDestination::FxRotarySpeed, 1.0f),
            ModSlotParams(2, ModSource::PedalLatch, ModDestination::FxRotarySpeed, 1.0f)} {
    // param_map() is used here only to reach every parameter; after this loop each write to any
    // slot parameter bumps `changes`.
    for (const pm::ParamEntry& entry : param_map()) {
        entry.handle.parameter->attach_change_counter(&changes);
    }
}

std::vector<pm::ParamEntry> ModMatrixParams::param_map() const {
    std::vector<pm::ParamEntry> entries;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // Slot index k becomes element number k + 1, in step with the "Mod 1" and "Mod 2" display
        // names.
        pm::append_array_element(entries, slots[k].param_map(), "Mod slot", k + 1);
    }
    return entries;
}

pm::FieldMap ModMatrixParams::serialize_fields() const {
    // Neither the matrix nor its slots persist a field of their own.
    return {};
}

void ModMatrixParams::deserialize_fields(const pm::FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // Each slot receives only the fields filed under its own element number.
        slots[k].deserialize_fields(pm::array_element_fields(fields, k + 1));
    }
}

} // namespace kelvar_dsp::params::matrix
