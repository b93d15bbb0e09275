#pragma once

// exp, log and tanh on the two double lanes of one SSE2 register, for
// effects that need them on both channels of every sample (the distortion's
// shaper and automatic gain, the bucket-brigade delay's saturation). Each is
// a Cody-Waite range reduction and a short series in double precision: within
// a few units in the last place of the math library's double results, so a
// value narrowed to single precision is the correctly rounded one but in the
// rarest ties. dsp_helpers_test.cpp holds them to their bounds.

#include <array>
#include <cstddef>
#include <emmintrin.h>

namespace kelvar_dsp::dsp::pair_math {

using Pair = __m128d;

namespace detail {

// ln 2 split so that k ln2_high is exact for every |k| < 2^11.
inline constexpr double kLn2High = 0x1.62e42fee00000p-1;
inline constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
inline constexpr double kInverseLn2 = 0x1.71547652b82fep0;
inline constexpr double kSqrt2 = 0x1.6a09e667f3bcdp0;

// e^r = sum r^n / n!: up to n = 13 the rest stays below 1e-17 of e^r over
// |r| <= ln 2 / 2.
inline constexpr int kExpTerms = 13;

// Constants stored twice over, one per lane, so each step loads a register
// at once instead of building it.
struct alignas(16) Twice {
    double lanes[2];
};
constexpr Twice twice(double v) {
    return {{v, v}};
}
inline Pair load(const Twice& c) {
    return _mm_load_pd(c.lanes);
}

// Defined out of line, so that the compiler loads each pair as it stands
// rather than rebuilding it from one double at every step.
extern const std::array<Twice, kExpTerms + 1> kExpCoefficients;

// ln m = 2 s sum z^n / (2n + 1) with s = (m - 1) / (m + 1), |s| <= 0.1716
// for m within sqrt(1/2) .. sqrt(2), z = s^2: up to n = 9 the rest stays
// below 1e-16 of the sum.
inline constexpr int kLogTerms = 9;
extern const std::array<Twice, kLogTerms + 1> kLogCoefficients;

// sum c[n] x^n for n = From .. To, by Estrin's scheme: pairs c + c' x,
// combined with x^2, x^4 and x^8, so the terms are summed in a tree a few
// steps deep instead of one long chain of products.
template <std::size_t Count>
Pair estrin(const std::array<Twice, Count>& c, int from, int to, Pair x) {
    const auto mul = [](Pair a, Pair b) { return _mm_mul_pd(a, b); };
    const auto add = [](Pair a, Pair b) { return _mm_add_pd(a, b); };
    Pair level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to ? add(load(c[n]), mul(load(c[n + 1]), x)) : load(c[n]);
    }
    Pair power = mul(x, x);
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2) {
            level[next++] = i + 1 < count ? add(level[i], mul(level[i + 1], power)) : level[i];
        }
        count = next;
        if (count > 1) {
            power = mul(power, power);
        }
    }
    return level[0];
}

// 2^k for whole k of normal doubles, k in the low two 32-bit lanes.
inline Pair power_of_two(__m128i k) {
    const __m128i biased = _mm_add_epi32(k, _mm_set1_epi32(1023));
    return _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(biased, _mm_setzero_si128()), 52));
}

} // namespace detail

// e^y for -700 <= y <= 700 (held there).
inline Pair exp(Pair y) {
    using namespace detail;
    const Pair held = _mm_min_pd(_mm_max_pd(y, _mm_set1_pd(-700.0)), _mm_set1_pd(700.0));
    const __m128i k = _mm_cvtpd_epi32(_mm_mul_pd(held, _mm_set1_pd(kInverseLn2)));
    const Pair whole = _mm_cvtepi32_pd(k);
    const Pair r = _mm_sub_pd(_mm_sub_pd(held, _mm_mul_pd(whole, _mm_set1_pd(kLn2High))),
                              _mm_mul_pd(whole, _mm_set1_pd(kLn2Low)));
    return _mm_mul_pd(estrin(kExpCoefficients, 0, kExpTerms, r), power_of_two(k));
}

// ln x for positive, normal, finite x.
inline Pair log(Pair x) {
    using namespace detail;
    const __m128i bits = _mm_castpd_si128(x);
    // x = m 2^j with m in 1 .. 2, then m halved (and j raised) past sqrt 2.
    const __m128i mantissa_bits = _mm_and_si128(bits, _mm_set1_epi64x(0x000fffffffffffffLL));
    Pair m = _mm_castsi128_pd(_mm_or_si128(mantissa_bits, _mm_set1_epi64x(0x3ff0000000000000LL)));
    const __m128i exponent = _mm_sub_epi32(
        _mm_shuffle_epi32(_mm_srli_epi64(bits, 52), _MM_SHUFFLE(3, 3, 2, 0)), _mm_set1_epi32(1023));
    Pair j = _mm_cvtepi32_pd(exponent);
    const Pair high = _mm_cmpgt_pd(m, _mm_set1_pd(kSqrt2));
    m = _mm_or_pd(_mm_and_pd(high, _mm_mul_pd(m, _mm_set1_pd(0.5))), _mm_andnot_pd(high, m));
    j = _mm_add_pd(j, _mm_and_pd(high, _mm_set1_pd(1.0)));
    const Pair s = _mm_div_pd(_mm_sub_pd(m, _mm_set1_pd(1.0)), _mm_add_pd(m, _mm_set1_pd(1.0)));
    const Pair z = _mm_mul_pd(s, s);
    const Pair log_m = _mm_mul_pd(_mm_add_pd(s, s), estrin(kLogCoefficients, 0, kLogTerms, z));
    return _mm_add_pd(_mm_mul_pd(j, _mm_set1_pd(kLn2High)),
                      _mm_add_pd(_mm_mul_pd(j, _mm_set1_pd(kLn2Low)), log_m));
}

// e^y - 1 for -700 <= y <= 700 (held there), without the cancellation of
// e^y - 1 near 0: with y = k ln 2 + r and e^r = 1 + q, it is
// (2^k - 1) + 2^k q, which is q itself for small y.
inline Pair expm1(Pair y) {
    using namespace detail;
    const Pair held = _mm_min_pd(_mm_max_pd(y, _mm_set1_pd(-700.0)), _mm_set1_pd(700.0));
    const __m128i k = _mm_cvtpd_epi32(_mm_mul_pd(held, _mm_set1_pd(kInverseLn2)));
    const Pair whole = _mm_cvtepi32_pd(k);
    const Pair r = _mm_sub_pd(_mm_sub_pd(held, _mm_mul_pd(whole, _mm_set1_pd(kLn2High))),
                              _mm_mul_pd(whole, _mm_set1_pd(kLn2Low)));
    const Pair q = _mm_mul_pd(r, estrin(kExpCoefficients, 1, kExpTerms, r));
    const Pair scale = power_of_two(k);
    return _mm_add_pd(_mm_sub_pd(scale, _mm_set1_pd(1.0)), _mm_mul_pd(scale, q));
}

// tanh x = e / (e + 2) with e = e^(2|x|) - 1, the sign of x put back; 1 from
// |x| >= 20 on, where tanh rounds to 1.
inline Pair tanh(Pair x) {
    const Pair sign = _mm_and_pd(x, _mm_set1_pd(-0.0));
    const Pair magnitude = _mm_min_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), x), _mm_set1_pd(20.0));
    const Pair e = expm1(_mm_add_pd(magnitude, magnitude));
    return _mm_or_pd(_mm_div_pd(e, _mm_add_pd(e, _mm_set1_pd(2.0))), sign);
}

// Two floats (lanes 0 and 1) widened, and two doubles narrowed.
inline Pair widen(__m128 v) {
    return _mm_cvtps_pd(v);
}
inline __m128 narrow(Pair v) {
    return _mm_cvtpd_ps(v);
}

} // namespace kelvar_dsp::dsp::pair_math
