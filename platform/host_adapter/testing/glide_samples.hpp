#pragma once

// For tests of the rate the adapters hand the parameter smoothers: how long a
// glide lasts at the rate a smoother was last reset for.

#include "platform/param_model/continuous_parameter.hpp"

namespace platform::host::testing {

// The samples a glide of `p` to another value lasts: to 2, or to 1 when it
// stands at 1 already; counting stops at `limit`. The first step takes the
// snap that an activation asks for.
inline long glide_samples(params::ContinuousParameter& p, long limit = 1'000'000'000L) {
    p.next_smoothed();
    p.set_value(p.base_value() == 1.0f ? 2.0f : 1.0f);
    long samples = 0;
    do {
        p.next_smoothed();
        ++samples;
    } while (p.smoother_ramping() && samples < limit);
    return samples;
}

} // namespace platform::host::testing
