#include "kelvar_dsp/params/fx/param_change.hpp"

#include <cmath>

namespace kelvar_dsp::params::fx {

ParamChange ParamChange::from_plain(platform::params::ContinuousParameter& parameter, float plain) {
    // A NaN or an infinity (a pasted text may hold either) says nothing about
    // where the user wants the value, so it loads the parameter's default
    // rather than one end of its range.
    const double normalized = std::isfinite(plain) ? parameter.preview_normalized(plain)
                                                   : parameter.default_normalized_value();
    return ParamChange{platform::params::ParamHandle(parameter), normalized};
}

ParamChange ParamChange::from_plain(platform::params::IntegerParameter& parameter,
                                    std::int32_t plain) {
    return ParamChange{platform::params::ParamHandle(parameter),
                       parameter.range().normalize(plain)};
}

ParamChange ParamChange::from_plain(platform::params::ChoiceParameter& parameter,
                                    std::int32_t index) {
    return ParamChange{platform::params::ParamHandle(parameter),
                       parameter.range().normalize(index)};
}

ParamChange ParamChange::from_plain(platform::params::SwitchParameter& parameter, bool on) {
    return ParamChange{platform::params::ParamHandle(parameter), on ? 1.0 : 0.0};
}

} // namespace kelvar_dsp::params::fx
