/*
 * Writes one trace line for each leftover field key, naming the key with a caveat about nested
 * groups, under the group's target and at the given source location.
 */
#include "platform/host_adapter/state/unknown_fields.hpp"

#include "platform/host_adapter/logger.hpp"

#include <string>

namespace platform::host {

void log_unknown_fields(std::string_view target, const params::FieldMap& fields,
                        SourceLocation location) {
    for (const auto& entry : fields) {
        std::string message = "Unknown serialized field name: ";
        message += entry.first;
        message += " (this may not be accurate when using nested param structs)";
        log(LogLevel::Trace, target, message, location);
    }
}

} // namespace platform::host
