#pragma once

// soft_antiderivative_pair on the wider registers of the AVX2 and AVX-512
// kernels: the same steps in the same order on every lane. Included by each
// path's source after its target pragma; `Ops` wraps that path's
// instructions (dsp/wide_lanes_avx2.hpp, dsp/wide_lanes_avx512.hpp).

#include "kelvar_dsp/dsp/wide_lanes.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"

namespace kelvar_dsp::effects::distortion::kernels_lanes {

template <typename Ops>
[[gnu::always_inline]] inline typename Ops::Vector soft_antiderivative(typename Ops::Vector u) {
    using Vector = typename Ops::Vector;
    const Vector magnitude = Ops::bit_and_not(Ops::set1(-0.0), u);
    const auto linear = Ops::greater_equal(magnitude, Ops::set1(kSoftAntiderivativeLinear));
    const Vector held = Ops::min(magnitude, Ops::set1(kSoftAntiderivativeLinear));
    const Vector decay = dsp::wide_lanes::exp<Ops>(Ops::mul(Ops::set1(-2.0), held));
    const Vector curved =
        Ops::add(magnitude, dsp::wide_lanes::log<Ops>(Ops::add(Ops::set1(1.0), decay)));
    return Ops::select(linear, curved, magnitude);
}

} // namespace kelvar_dsp::effects::distortion::kernels_lanes
