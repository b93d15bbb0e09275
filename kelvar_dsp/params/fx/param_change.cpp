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

} // namespace kelvar_dsp::params::fx
