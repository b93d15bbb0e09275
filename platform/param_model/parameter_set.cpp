/*
 * Forwards smoother commands to each parameter in a list of entries, either a rate reset or a snap
 * request, and skips entries whose handle holds no parameter.
 */
#include "platform/param_model/parameter_set.hpp"

namespace platform::params {

void reset_smoothers(const std::vector<ParamEntry>& entries, float sample_rate) {
    for (const ParamEntry& entry : entries) {
        if (entry.handle.parameter) {
            entry.handle.parameter->reset_smoother(sample_rate);
        }
    }
}

void snap_smoothers(const std::vector<ParamEntry>& entries) {
    for (const ParamEntry& entry : entries) {
        if (entry.handle.parameter) {
            entry.handle.parameter->request_smoother_snap();
        }
    }
}

} // namespace platform::params
