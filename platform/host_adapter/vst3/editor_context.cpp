/*
 * Turns editor parameter gestures into host edits: each call looks up the parameter's host ID in
 * the table and forwards it to the handler, and a parameter without an ID is ignored.
 */
#include "platform/host_adapter/vst3/editor_context.hpp"

#include <algorithm>
#include <cmath>

namespace platform::host::vst3 {

void Vst3EditorContext::begin_set_parameter(const params::ParamHandle& handle) {
    const std::optional<abi::ParamID> id = table_.number_of(handle.parameter);
    if (id && handler_ != nullptr) {
        handler_->beginEdit(*id);
    }
}

void Vst3EditorContext::set_parameter_normalized(const params::ParamHandle& handle,
                                                 double normalized) {
    const std::optional<abi::ParamID> id = table_.number_of(handle.parameter);
    // NaN is dropped here because std::clamp would return it unchanged.
    if (!id || std::isnan(normalized)) {
        return;
    }
    // Out-of-range values are pinned, e.g. 1.2 sends 1.0.
    const double value = std::clamp(normalized, 0.0, 1.0);
    handle.parameter->set_normalized_value(value);
    if (handler_ != nullptr) {
        handler_->performEdit(*id, value);
    }
}

void Vst3EditorContext::end_set_parameter(const params::ParamHandle& handle) {
    const std::optional<abi::ParamID> id = table_.number_of(handle.parameter);
    if (id && handler_ != nullptr) {
        handler_->endEdit(*id);
    }
}

} // namespace platform::host::vst3
