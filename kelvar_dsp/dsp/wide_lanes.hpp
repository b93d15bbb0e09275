#pragma once

// pair_math's series, exp and log on the wider registers of the AVX2 and
// AVX-512 paths: the same pairs, powers and tree, the same operations in the
// same order and no fused multiply-add, so every lane gives the bits of the
// two-lane version. `Ops` wraps one path's instructions
// (wide_lanes_avx2.hpp, wide_lanes_avx512.hpp). Include it only after the
// target pragma of such a path, with double_pair_math.hpp already included
// before the pragma.

#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <array>
#include <cstddef>

namespace kelvar_dsp::dsp::wide_lanes {

// pair_math::detail::estrin over lane `lane` of the coefficients (0 for
// one series, 0 or 1 where a table holds two).
template <typename Ops, std::size_t Count>
[[gnu::always_inline]] inline typename Ops::Vector
estrin(const std::array<pair_math::detail::Twice, Count>& c, int from, int to,
       typename Ops::Vector x, int lane = 0) {
    using Vector = typename Ops::Vector;
    Vector level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to ? Ops::add(Ops::set1(c[n].lanes[lane]),
                                                Ops::mul(Ops::set1(c[n + 1].lanes[lane]), x))
                                     : Ops::set1(c[n].lanes[lane]);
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

// The argument reduction of pair_math's exp and expm1: y held to
// [-700, 700] = k ln 2 + r.
template <typename Ops>
struct Reduced {
    typename Ops::Whole k;
    typename Ops::Vector r;
};

template <typename Ops>
[[gnu::always_inline]] inline Reduced<Ops> reduce(typename Ops::Vector y) {
    using namespace pair_math::detail;
    using Vector = typename Ops::Vector;
    const Vector held = Ops::min(Ops::max(y, Ops::set1(-700.0)), Ops::set1(700.0));
    const auto k = Ops::to_whole(Ops::mul(held, Ops::set1(kInverseLn2)));
    const Vector whole = Ops::from_whole(k);
    const Vector r = Ops::sub(Ops::sub(held, Ops::mul(whole, Ops::set1(kLn2High))),
                              Ops::mul(whole, Ops::set1(kLn2Low)));
    return {k, r};
}

// pair_math::exp: e^y for -700 <= y <= 700 (held there).
template <typename Ops>
[[gnu::always_inline]] inline typename Ops::Vector exp(typename Ops::Vector y) {
    using namespace pair_math::detail;
    const Reduced<Ops> at = reduce<Ops>(y);
    return Ops::mul(estrin<Ops>(kExpCoefficients, 0, kExpTerms, at.r), Ops::power_of_two(at.k));
}

// pair_math::expm1.
template <typename Ops>
[[gnu::always_inline]] inline typename Ops::Vector expm1(typename Ops::Vector y) {
    using namespace pair_math::detail;
    using Vector = typename Ops::Vector;
    const Reduced<Ops> at = reduce<Ops>(y);
    const Vector q = Ops::mul(at.r, estrin<Ops>(kExpCoefficients, 1, kExpTerms, at.r));
    const Vector scale = Ops::power_of_two(at.k);
    return Ops::add(Ops::sub(scale, Ops::set1(1.0)), Ops::mul(scale, q));
}

// pair_math::log: ln x for positive, normal, finite x.
template <typename Ops>
[[gnu::always_inline]] inline typename Ops::Vector log(typename Ops::Vector x) {
    using namespace pair_math::detail;
    using Vector = typename Ops::Vector;
    // x = m 2^j with m in [1, 2); above sqrt 2, m halved and j one more.
    Vector m = Ops::mantissa(x);
    Vector j = Ops::exponent(x);
    const auto high = Ops::greater(m, Ops::set1(kSqrt2));
    m = Ops::select(high, m, Ops::mul(m, Ops::set1(0.5)));
    j = Ops::select(high, j, Ops::add(j, Ops::set1(1.0)));
    const Vector s = Ops::div(Ops::sub(m, Ops::set1(1.0)), Ops::add(m, Ops::set1(1.0)));
    const Vector z = Ops::mul(s, s);
    const Vector log_m = Ops::mul(Ops::add(s, s), estrin<Ops>(kLogCoefficients, 0, kLogTerms, z));
    return Ops::add(Ops::mul(j, Ops::set1(kLn2High)),
                    Ops::add(Ops::mul(j, Ops::set1(kLn2Low)), log_m));
}

// `function` over the first floats of `count`, Ops::kLanes at a time, each
// widened to double and its result narrowed back. Returns how many it took.
template <typename Ops, auto function>
[[gnu::always_inline]] inline std::size_t over_floats(const float* in, float* out,
                                                      std::size_t count) {
    std::size_t n = 0;
    for (; n + Ops::kLanes <= count; n += Ops::kLanes) {
        Ops::narrow_store(out + n, function(Ops::widen_load(in + n)));
    }
    return n;
}

// over_floats, and the rest one at a time in the first lane.
template <typename Ops, auto function>
[[gnu::always_inline]] inline void over_all_floats(const float* in, float* out, std::size_t count) {
    for (std::size_t n = over_floats<Ops, function>(in, out, count); n < count; ++n) {
        out[n] = static_cast<float>(Ops::first(function(Ops::set1(static_cast<double>(in[n])))));
    }
}

} // namespace kelvar_dsp::dsp::wide_lanes
