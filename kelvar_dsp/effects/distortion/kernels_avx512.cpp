// The AVX-512 kernels of the distortion: the soft shape's antiderivative on
// eight lanes of one register, two samples' four points at once, and the
// automatic gain's exp and log, four samples' at once. The same steps as
// soft_antiderivative_pair and dsp::pair_math's exp and log, in the
// same order with the same constants, and no fused multiply-add, so each lane
// is the two-lane result to the bit (kernels_test.cpp holds it to its SSE2
// namesake). Everything after the target pragma is compiled for AVX-512, so
// every header is included before it: no inline function of a shared header
// may get an AVX-512 body here. Clang has no target pragma; its attribute
// pragma gives every function defined in the region the same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/distortion/kernels.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"

#include <array>
#include <cstddef>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC's own AVX-512 intrinsics start from an undefined register, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace kelvar_dsp::effects::distortion {

namespace {

using Octet = __m512d;
namespace detail = dsp::pair_math::detail;

[[gnu::always_inline]] inline Octet broadcast(const detail::Twice& c) {
    return _mm512_set1_pd(c.lanes[0]);
}

// detail::estrin on eight lanes: the same pairs and the same tree.
template <std::size_t Count>
[[gnu::always_inline]] inline Octet estrin(const std::array<detail::Twice, Count>& c, int from,
                                           int to, Octet x) {
    Octet level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to
                             ? _mm512_add_pd(broadcast(c[n]), _mm512_mul_pd(broadcast(c[n + 1]), x))
                             : broadcast(c[n]);
    }
    Octet power = _mm512_mul_pd(x, x);
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2) {
            level[next++] = i + 1 < count
                                ? _mm512_add_pd(level[i], _mm512_mul_pd(level[i + 1], power))
                                : level[i];
        }
        count = next;
        if (count > 1) {
            power = _mm512_mul_pd(power, power);
        }
    }
    return level[0];
}

// pair_math::exp: e^y for -700 <= y <= 700 (held there).
[[gnu::always_inline]] inline Octet exp(Octet y) {
    const Octet held =
        _mm512_min_pd(_mm512_max_pd(y, _mm512_set1_pd(-700.0)), _mm512_set1_pd(700.0));
    const __m256i k = _mm512_cvtpd_epi32(_mm512_mul_pd(held, _mm512_set1_pd(detail::kInverseLn2)));
    const Octet whole = _mm512_cvtepi32_pd(k);
    const Octet r =
        _mm512_sub_pd(_mm512_sub_pd(held, _mm512_mul_pd(whole, _mm512_set1_pd(detail::kLn2High))),
                      _mm512_mul_pd(whole, _mm512_set1_pd(detail::kLn2Low)));
    // 2^k: the biased exponent (positive for every held y) into the exponent field.
    const __m512i biased = _mm512_cvtepi32_epi64(_mm256_add_epi32(k, _mm256_set1_epi32(1023)));
    const Octet scale = _mm512_castsi512_pd(_mm512_slli_epi64(biased, 52));
    return _mm512_mul_pd(estrin(detail::kExpCoefficients, 0, detail::kExpTerms, r), scale);
}

// pair_math::log: ln x for positive, normal, finite x.
[[gnu::always_inline]] inline Octet log(Octet x) {
    const __m512i bits = _mm512_castpd_si512(x);
    const __m512i mantissa_bits = _mm512_and_si512(bits, _mm512_set1_epi64(0x000fffffffffffffLL));
    Octet m = _mm512_castsi512_pd(
        _mm512_or_si512(mantissa_bits, _mm512_set1_epi64(0x3ff0000000000000LL)));
    // The exponent fields narrowed to eight 32-bit lanes.
    const __m256i exponent = _mm256_sub_epi32(_mm512_cvtepi64_epi32(_mm512_srli_epi64(bits, 52)),
                                              _mm256_set1_epi32(1023));
    Octet j = _mm512_cvtepi32_pd(exponent);
    const __mmask8 high = _mm512_cmp_pd_mask(m, _mm512_set1_pd(detail::kSqrt2), _CMP_GT_OQ);
    m = _mm512_mask_mul_pd(m, high, m, _mm512_set1_pd(0.5));
    j = _mm512_mask_add_pd(j, high, j, _mm512_set1_pd(1.0));
    const Octet s =
        _mm512_div_pd(_mm512_sub_pd(m, _mm512_set1_pd(1.0)), _mm512_add_pd(m, _mm512_set1_pd(1.0)));
    const Octet z = _mm512_mul_pd(s, s);
    const Octet log_m = _mm512_mul_pd(_mm512_add_pd(s, s),
                                      estrin(detail::kLogCoefficients, 0, detail::kLogTerms, z));
    return _mm512_add_pd(_mm512_mul_pd(j, _mm512_set1_pd(detail::kLn2High)),
                         _mm512_add_pd(_mm512_mul_pd(j, _mm512_set1_pd(detail::kLn2Low)), log_m));
}

// soft_antiderivative_pair on eight lanes.
[[gnu::always_inline]] inline Octet soft_antiderivative_octet(Octet u) {
    const Octet magnitude = _mm512_abs_pd(u);
    const __mmask8 linear =
        _mm512_cmp_pd_mask(magnitude, _mm512_set1_pd(kSoftAntiderivativeLinear), _CMP_GE_OQ);
    const Octet held = _mm512_min_pd(magnitude, _mm512_set1_pd(kSoftAntiderivativeLinear));
    const Octet decay = exp(_mm512_mul_pd(_mm512_set1_pd(-2.0), held));
    const Octet curved = _mm512_add_pd(magnitude, log(_mm512_add_pd(_mm512_set1_pd(1.0), decay)));
    return _mm512_mask_blend_pd(linear, curved, magnitude);
}

} // namespace

void soft_antiderivatives_avx512(const float* points, double* antiderivatives, std::size_t count) {
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        _mm512_storeu_pd(antiderivatives + n,
                         soft_antiderivative_octet(_mm512_cvtps_pd(_mm256_loadu_ps(points + n))));
    }
    if (n < count) {
        soft_antiderivatives_avx2(points + n, antiderivatives + n, count - n);
    }
}

void automatic_gains_avx512(const float* log_gains, float* gains, std::size_t count) {
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        _mm256_storeu_ps(gains + n,
                         _mm512_cvtpd_ps(exp(_mm512_cvtps_pd(_mm256_loadu_ps(log_gains + n)))));
    }
    if (n < count) {
        automatic_gains_avx2(log_gains + n, gains + n, count - n);
    }
}

void gain_logarithms_avx512(const float* ratios, float* logarithms, std::size_t count) {
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        _mm256_storeu_ps(logarithms + n,
                         _mm512_cvtpd_ps(log(_mm512_cvtps_pd(_mm256_loadu_ps(ratios + n)))));
    }
    if (n < count) {
        gain_logarithms_avx2(ratios + n, logarithms + n, count - n);
    }
}

} // namespace kelvar_dsp::effects::distortion

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
