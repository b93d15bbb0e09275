// The AVX2 kernels of the distortion. The soft shape's antiderivative and
// the automatic gain's exp and log on four lanes of one register: the same steps as
// dsp::pair_math's exp and log and soft_antiderivative_pair, in the same
// order with the same constants, and no fused multiply-add, so each lane is
// the two-lane result to the bit. The half-band sum with its eight lanes in
// one register. kernels_test.cpp holds each to its SSE2 namesake. Everything after the target
// pragma is compiled for AVX2, so every header is included before it: no inline function of a
// shared header may get an AVX2 body here. Clang has no target pragma; its attribute pragma gives
// every function defined in the region the same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/distortion/half_band.hpp"
#include "kelvar_dsp/effects/distortion/kernels.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"

#include <array>
#include <cstddef>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace kelvar_dsp::effects::distortion {

namespace {

using Quad = __m256d;
namespace detail = dsp::pair_math::detail;

[[gnu::always_inline]] inline Quad broadcast(const detail::Twice& c) {
    return _mm256_set1_pd(c.lanes[0]);
}

// detail::estrin on four lanes: the same pairs and the same tree.
template <std::size_t Count>
[[gnu::always_inline]] inline Quad estrin(const std::array<detail::Twice, Count>& c, int from,
                                          int to, Quad x) {
    Quad level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to
                             ? _mm256_add_pd(broadcast(c[n]), _mm256_mul_pd(broadcast(c[n + 1]), x))
                             : broadcast(c[n]);
    }
    Quad power = _mm256_mul_pd(x, x);
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2) {
            level[next++] = i + 1 < count
                                ? _mm256_add_pd(level[i], _mm256_mul_pd(level[i + 1], power))
                                : level[i];
        }
        count = next;
        if (count > 1) {
            power = _mm256_mul_pd(power, power);
        }
    }
    return level[0];
}

// pair_math::exp: e^y for -700 <= y <= 700 (held there).
[[gnu::always_inline]] inline Quad exp(Quad y) {
    const Quad held =
        _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(-700.0)), _mm256_set1_pd(700.0));
    const __m128i k = _mm256_cvtpd_epi32(_mm256_mul_pd(held, _mm256_set1_pd(detail::kInverseLn2)));
    const Quad whole = _mm256_cvtepi32_pd(k);
    const Quad r =
        _mm256_sub_pd(_mm256_sub_pd(held, _mm256_mul_pd(whole, _mm256_set1_pd(detail::kLn2High))),
                      _mm256_mul_pd(whole, _mm256_set1_pd(detail::kLn2Low)));
    // 2^k: the biased exponent (positive for every held y) into the exponent field.
    const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(k, _mm_set1_epi32(1023)));
    const Quad scale = _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52));
    return _mm256_mul_pd(estrin(detail::kExpCoefficients, 0, detail::kExpTerms, r), scale);
}

// pair_math::log: ln x for positive, normal, finite x.
[[gnu::always_inline]] inline Quad log(Quad x) {
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256i mantissa_bits = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffffLL));
    Quad m = _mm256_castsi256_pd(
        _mm256_or_si256(mantissa_bits, _mm256_set1_epi64x(0x3ff0000000000000LL)));
    // The exponent fields, the low half of each 64-bit lane, gathered into four 32-bit lanes.
    const __m256i fields = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(bits, 52),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0));
    const __m128i exponent = _mm_sub_epi32(_mm256_castsi256_si128(fields), _mm_set1_epi32(1023));
    Quad j = _mm256_cvtepi32_pd(exponent);
    const Quad high = _mm256_cmp_pd(m, _mm256_set1_pd(detail::kSqrt2), _CMP_GT_OQ);
    m = _mm256_or_pd(_mm256_and_pd(high, _mm256_mul_pd(m, _mm256_set1_pd(0.5))),
                     _mm256_andnot_pd(high, m));
    j = _mm256_add_pd(j, _mm256_and_pd(high, _mm256_set1_pd(1.0)));
    const Quad s =
        _mm256_div_pd(_mm256_sub_pd(m, _mm256_set1_pd(1.0)), _mm256_add_pd(m, _mm256_set1_pd(1.0)));
    const Quad z = _mm256_mul_pd(s, s);
    const Quad log_m = _mm256_mul_pd(_mm256_add_pd(s, s),
                                     estrin(detail::kLogCoefficients, 0, detail::kLogTerms, z));
    return _mm256_add_pd(_mm256_mul_pd(j, _mm256_set1_pd(detail::kLn2High)),
                         _mm256_add_pd(_mm256_mul_pd(j, _mm256_set1_pd(detail::kLn2Low)), log_m));
}

// soft_antiderivative_pair on four lanes.
[[gnu::always_inline]] inline Quad soft_antiderivative_quad(Quad u) {
    const Quad magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), u);
    const Quad linear =
        _mm256_cmp_pd(magnitude, _mm256_set1_pd(kSoftAntiderivativeLinear), _CMP_GE_OQ);
    const Quad held = _mm256_min_pd(magnitude, _mm256_set1_pd(kSoftAntiderivativeLinear));
    const Quad decay = exp(_mm256_mul_pd(_mm256_set1_pd(-2.0), held));
    const Quad curved = _mm256_add_pd(magnitude, log(_mm256_add_pd(_mm256_set1_pd(1.0), decay)));
    return _mm256_or_pd(_mm256_and_pd(linear, magnitude), _mm256_andnot_pd(linear, curved));
}

} // namespace

void soft_antiderivatives_avx2(const float* points, double* antiderivatives, std::size_t count) {
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm256_storeu_pd(antiderivatives + n,
                         soft_antiderivative_quad(_mm256_cvtps_pd(_mm_loadu_ps(points + n))));
    }
    for (; n < count; ++n) {
        const Quad u = _mm256_set1_pd(static_cast<double>(points[n]));
        antiderivatives[n] = _mm256_cvtsd_f64(soft_antiderivative_quad(u));
    }
}

[[gnu::always_inline]] inline float half_band_sum_lanes(const float* window) {
    const float* h = kHalfBandCoefficients.data();
    __m256 lanes = _mm256_add_ps(_mm256_setzero_ps(),
                                 _mm256_mul_ps(_mm256_loadu_ps(h), _mm256_loadu_ps(window)));
    for (int k = 8; k < kHalfBandTaps; k += 8) {
        lanes = _mm256_add_ps(lanes,
                              _mm256_mul_ps(_mm256_loadu_ps(h + k), _mm256_loadu_ps(window + k)));
    }
    // ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)), as half_band_sum.
    const __m128 pairs = _mm_add_ps(_mm256_castps256_ps128(lanes), _mm256_extractf128_ps(lanes, 1));
    const __m128 odd = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 sums = _mm_add_ps(pairs, odd);
    return _mm_cvtss_f32(_mm_add_ss(sums, _mm_movehl_ps(sums, sums)));
}

float half_band_sum_avx2(const float* window) {
    return half_band_sum_lanes(window);
}

void half_band_sums_avx2(const float* last, float* sums, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        sums[i] = half_band_sum_lanes(last - i);
    }
}

void automatic_gains_avx2(const float* log_gains, float* gains, std::size_t count) {
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm_storeu_ps(gains + n,
                      _mm256_cvtpd_ps(exp(_mm256_cvtps_pd(_mm_loadu_ps(log_gains + n)))));
    }
    for (; n < count; ++n) {
        gains[n] = static_cast<float>(
            _mm256_cvtsd_f64(exp(_mm256_set1_pd(static_cast<double>(log_gains[n])))));
    }
}

void gain_logarithms_avx2(const float* ratios, float* logarithms, std::size_t count) {
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm_storeu_ps(logarithms + n,
                      _mm256_cvtpd_ps(log(_mm256_cvtps_pd(_mm_loadu_ps(ratios + n)))));
    }
    for (; n < count; ++n) {
        logarithms[n] = static_cast<float>(
            _mm256_cvtsd_f64(log(_mm256_set1_pd(static_cast<double>(ratios[n])))));
    }
}

} // namespace kelvar_dsp::effects::distortion

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
