/*
 * Gives one drawbar a linear integer level from 0 to 8, publishes it to the parameter tree as a
 * single leaf under the drawbar's inner id, and on loading only logs the fields it is handed as
 * unknown.
 */
#include "tavlin/params/drawbar_params.hpp"

#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"

namespace tavlin::params {

namespace pm = platform::params;

DrawbarParams::DrawbarParams(std::string_view id, std::string name, std::uint8_t default_level)
    : inner_id(id), level(std::move(name), default_level, pm::IntValueRange::linear(0, 8)) {}

std::vector<pm::ParamEntry> DrawbarParams::param_map() const {
    return {pm::leaf_entry(std::string(inner_id), level)};
}

void DrawbarParams::deserialize_fields(const pm::FieldMap& fields) const {
    platform::host::log_unknown_fields("tavlin::params", fields);
}

} // namespace tavlin::params
