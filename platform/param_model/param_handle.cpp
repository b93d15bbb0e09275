/*
 * Implements the handle's conversions and typed accessors. Each returns 0 or null on an empty
 * handle, and each cast is guarded by the stored kind.
 */
#include "platform/param_model/param_handle.hpp"

#include <cmath>

namespace platform::params {

float ParamHandle::normalized_to_plain(double normalized) const {
    if (!parameter) {
        return 0.0f;
    }
    if (!std::isnan(normalized)) {
        // NaN passes through unclamped so the parameter turns it into its default value.
        normalized = normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
    }
    return parameter->preview_plain(normalized);
}

double ParamHandle::plain_to_normalized(float plain) const {
    return parameter ? parameter->preview_normalized(plain) : 0.0;
}

ContinuousParameter* ParamHandle::as_float() const {
    return kind == ParamKind::Float ? static_cast<ContinuousParameter*>(parameter) : nullptr;
}

IntegerParameter* ParamHandle::as_integer() const {
    // Enumerated handles also cast to IntegerParameter. The static casts hold only because each
    // constructor sets the kind to match the object it took.
    return kind == ParamKind::Integer || kind == ParamKind::Enumerated
               ? static_cast<IntegerParameter*>(parameter)
               : nullptr;
}

SwitchParameter* ParamHandle::as_switch() const {
    return kind == ParamKind::Boolean ? static_cast<SwitchParameter*>(parameter) : nullptr;
}

ChoiceParameter* ParamHandle::as_choice() const {
    return kind == ParamKind::Enumerated ? static_cast<ChoiceParameter*>(parameter) : nullptr;
}

} // namespace platform::params
