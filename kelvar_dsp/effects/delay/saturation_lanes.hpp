#pragma once

// pair_math::tanh on the wider registers of the AVX2 and AVX-512 paths,
// over dsp/wide_lanes.hpp's expm1: the same operations in the same order on
// every lane, so every lane gives the bits of the two-lane version. Included
// by each path's source after its target pragma; `Ops` wraps that path's
// instructions (dsp/wide_lanes_avx2.hpp, dsp/wide_lanes_avx512.hpp).

#include "kelvar_dsp/dsp/wide_lanes.hpp"

#include <cstddef>

namespace kelvar_dsp::effects::saturation_lanes {

// pair_math::tanh.
template <typename Ops>
typename Ops::Vector tanh(typename Ops::Vector x) {
    using Vector = typename Ops::Vector;
    const Vector sign = Ops::bit_and(x, Ops::set1(-0.0));
    const Vector magnitude = Ops::min(Ops::bit_and_not(Ops::set1(-0.0), x), Ops::set1(20.0));
    const Vector e = dsp::wide_lanes::expm1<Ops>(Ops::add(magnitude, magnitude));
    return Ops::bit_or(Ops::div(e, Ops::add(e, Ops::set1(2.0))), sign);
}

// tanh of `count` floats, Ops::kLanes at a time, widened and narrowed; the
// rest (an even number) through `rest`.
template <typename Ops>
void saturate(const float* in, float* out, std::size_t count,
              void (*rest)(const float*, float*, std::size_t)) {
    const std::size_t i = dsp::wide_lanes::over_floats<Ops, tanh<Ops>>(in, out, count);
    rest(in + i, out + i, count - i);
}

} // namespace kelvar_dsp::effects::saturation_lanes
