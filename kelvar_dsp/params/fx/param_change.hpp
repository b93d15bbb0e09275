#pragma once

#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/param_handle.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <cstdint>

namespace kelvar_dsp::params::fx {

// One entry of a list of parameter changes (a preset load, a paste, a rack reorder, a
// modulation assignment). Lists are applied in order, each entry as begin, set, end
// gestures through the host adapter; nothing writes a parameter directly.
struct ParamChange {
    // The target parameter; its kind is the handle's.
    platform::params::ParamHandle handle;
    // The new normalized value, 0..1, as exact as the parameter's own: a value read from a
    // parameter lands on the same plain value again.
    double value = 0.0;

    // A float parameter set to a plain value, normalized (and clamped) by its range, so that
    // applying it sets exactly that plain value; a plain value that is not finite gives the
    // parameter's default.
    static ParamChange from_plain(platform::params::ContinuousParameter& parameter, float plain);
    // An integer, a choice (by index) or a switch set to a plain value through its range.
    static ParamChange from_plain(platform::params::IntegerParameter& parameter,
                                  std::int32_t plain);
    static ParamChange from_plain(platform::params::ChoiceParameter& parameter, std::int32_t index);
    static ParamChange from_plain(platform::params::SwitchParameter& parameter, bool on);

    friend bool operator==(const ParamChange&, const ParamChange&) = default;
};

} // namespace kelvar_dsp::params::fx
