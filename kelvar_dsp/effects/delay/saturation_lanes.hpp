#pragma once

// pair_math::tanh on the wider registers of the AVX2 and AVX-512 paths:
// the same range reduction, the same series summed in the same tree, the
// same operations in the same order on every lane, so every lane gives the
// bits of the two-lane version. Included by each path's source after its
// target pragma; `Ops` wraps that path's instructions.

#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <array>
#include <cstddef>

namespace kelvar_dsp::effects::saturation_lanes {

// pair_math::detail::estrin on the lanes of Ops: the same pairs, powers and
// tree.
template <typename Ops, std::size_t Count>
typename Ops::Vector estrin(const std::array<dsp::pair_math::detail::Twice, Count>& c, int from,
                            int to, typename Ops::Vector x) {
    using Vector = typename Ops::Vector;
    Vector level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to
                             ? Ops::add(Ops::broadcast(c[n]), Ops::mul(Ops::broadcast(c[n + 1]), x))
                             : Ops::broadcast(c[n]);
    }
    Vector power = Ops::mul(x, x);
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2) {
            level[next++] =
                i + 1 < count ? Ops::add(level[i], Ops::mul(level[i + 1], power)) : level[i];
        }
        count = next;
        if (count > 1) {
            power = Ops::mul(power, power);
        }
    }
    return level[0];
}

// pair_math::expm1.
template <typename Ops>
typename Ops::Vector expm1(typename Ops::Vector y) {
    using namespace dsp::pair_math::detail;
    using Vector = typename Ops::Vector;
    const Vector held = Ops::min(Ops::max(y, Ops::set1(-700.0)), Ops::set1(700.0));
    const auto k = Ops::to_whole(Ops::mul(held, Ops::set1(kInverseLn2)));
    const Vector whole = Ops::from_whole(k);
    const Vector r = Ops::sub(Ops::sub(held, Ops::mul(whole, Ops::set1(kLn2High))),
                              Ops::mul(whole, Ops::set1(kLn2Low)));
    const Vector q = Ops::mul(r, estrin<Ops>(kExpCoefficients, 1, kExpTerms, r));
    const Vector scale = Ops::power_of_two(k);
    return Ops::add(Ops::sub(scale, Ops::set1(1.0)), Ops::mul(scale, q));
}

// pair_math::tanh.
template <typename Ops>
typename Ops::Vector tanh(typename Ops::Vector x) {
    using Vector = typename Ops::Vector;
    const Vector sign = Ops::bit_and(x, Ops::set1(-0.0));
    const Vector magnitude = Ops::min(Ops::bit_and_not(Ops::set1(-0.0), x), Ops::set1(20.0));
    const Vector e = expm1<Ops>(Ops::add(magnitude, magnitude));
    return Ops::bit_or(Ops::div(e, Ops::add(e, Ops::set1(2.0))), sign);
}

// tanh of `count` floats, Ops::kLanes at a time, widened and narrowed; the
// rest (an even number) through `rest`.
template <typename Ops>
void saturate(const float* in, float* out, std::size_t count,
              void (*rest)(const float*, float*, std::size_t)) {
    std::size_t i = 0;
    for (; i + Ops::kLanes <= count; i += Ops::kLanes) {
        Ops::narrow_store(out + i, tanh<Ops>(Ops::widen_load(in + i)));
    }
    rest(in + i, out + i, count - i);
}

} // namespace kelvar_dsp::effects::saturation_lanes
