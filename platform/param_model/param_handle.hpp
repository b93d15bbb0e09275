#pragma once

#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <cstdint>

namespace platform::params {

// A typed reference to one parameter. It borrows the parameter, which lives as long as
// its parameter set; handles are compared by the parameter they refer to.
struct ParamHandle {
    ParamKind kind = ParamKind::Float;
    Parameter* parameter = nullptr;

    ParamHandle() = default;
    explicit ParamHandle(ContinuousParameter& p) : kind(ParamKind::Float), parameter(&p) {}
    explicit ParamHandle(IntegerParameter& p) : kind(p.kind()), parameter(&p) {}
    explicit ParamHandle(SwitchParameter& p) : kind(ParamKind::Boolean), parameter(&p) {}
    explicit ParamHandle(ChoiceParameter& p) : kind(ParamKind::Enumerated), parameter(&p) {}

    bool valid() const { return parameter != nullptr; }

    double normalized_value() const { return parameter ? parameter->normalized_value() : 0.0; }
    // The conversions of the handle's kind; normalized input is clamped to 0..1.
    float normalized_to_plain(double normalized) const;
    double plain_to_normalized(float plain) const;

    // The parameter as its own type, or null when the handle is of another kind.
    ContinuousParameter* as_float() const;
    IntegerParameter* as_integer() const; // integer or enumerated
    SwitchParameter* as_switch() const;
    ChoiceParameter* as_choice() const;

    friend bool operator==(const ParamHandle& a, const ParamHandle& b) {
        return a.parameter == b.parameter;
    }
};

} // namespace platform::params
