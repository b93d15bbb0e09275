#pragma once

#include "platform/host_adapter/logger.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <string_view>

namespace platform::host {

// Writes the trace line for every key of `fields`, in key order, for a parameter group
// that owns no persisted field of that name. `target` is the group's module path; the
// location defaults to the caller's, so each line points at the group that met the key.
void log_unknown_fields(std::string_view target, const params::FieldMap& fields,
                        SourceLocation location = SourceLocation::current());

} // namespace platform::host
