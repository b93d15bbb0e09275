#include "kelvar_dsp/params/fx/param_change.hpp"

namespace kelvar_dsp::params::fx {

ParamChange ParamChange::from_plain(platform::params::ContinuousParameter& parameter, float plain) {
    return ParamChange{platform::params::ParamHandle(parameter),
                       parameter.range().normalize(plain)};
}

} // namespace kelvar_dsp::params::fx
