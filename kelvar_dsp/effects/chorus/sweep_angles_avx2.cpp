// The AVX2 kernel of the sweep angles. Everything after the target pragma is
// compiled for AVX2, so every shared header is included before it: no inline
// function of a shared header may get an AVX2 body here. Only the lane
// headers written for these paths come after it. Clang has no target pragma;
// its attribute pragma gives every function defined in the region the same
// target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"
#include "kelvar_dsp/effects/lfo.hpp"

#include <cstddef>
#include <immintrin.h>
#include <numbers>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "kelvar_dsp/dsp/wide_lanes.hpp"
#include "kelvar_dsp/dsp/wide_lanes_avx2.hpp"

namespace kelvar_dsp::effects {

namespace {

// The sine's (lane 0) or the cosine's (lane 1) series on four values of z.
__m256d series(int lane, __m256d z) {
    return dsp::wide_lanes::estrin<dsp::wide_lanes::Avx2>(detail::kSineCosineCoefficients, 0,
                                                          detail::kSineCosineTerms, z, lane);
}

} // namespace

namespace {

void plain_angle(const double* phases, double* sines, double* cosines, std::size_t i) {
    const LfoAngle at = lfo_angle(phases[i]);
    sines[i] = at.sine;
    cosines[i] = at.cosine;
}

} // namespace

void sweep_angles_avx2(const double* phases, double* sines, double* cosines, std::size_t count) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_loadu_pd(phases + i);
        // lfo_angle's own range test; a run with a phase outside [0, 1)
        // (never from a phase step) takes the plain form.
        const __m256d inside =
            _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_GE_OQ), _mm256_cmp_pd(x, one, _CMP_LT_OQ));
        if (_mm256_movemask_pd(inside) != 0xf) {
            for (std::size_t k = i; k < i + 4; ++k) {
                plain_angle(phases, sines, cosines, k);
            }
            continue;
        }
        // As in lfo_angle: the nearest quarter, the exact rest, its angle.
        const __m128i quarters = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_set1_pd(4.0), x));
        const __m256d angle = _mm256_mul_pd(
            _mm256_sub_pd(x, _mm256_mul_pd(_mm256_set1_pd(0.25), _mm256_cvtepi32_pd(quarters))),
            _mm256_set1_pd(2.0 * std::numbers::pi));
        const __m256d z = _mm256_mul_pd(angle, angle);
        const __m256d sine = _mm256_mul_pd(series(0, z), angle);
        const __m256d cosine = _mm256_mul_pd(series(1, z), one);
        // Turned by the quarters: odd quarters swap sine and cosine, the
        // sine is negated in quarters 2 and 3, the cosine in 1 and 2.
        const __m128i q = _mm_and_si128(quarters, _mm_set1_epi32(3));
        const __m256d odd = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(
            _mm_cmpeq_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), _mm_set1_epi32(1))));
        const __m256d negate_sine =
            _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpgt_epi32(q, _mm_set1_epi32(1))));
        const __m256d negate_cosine = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_or_si128(
            _mm_cmpeq_epi32(q, _mm_set1_epi32(1)), _mm_cmpeq_epi32(q, _mm_set1_epi32(2)))));
        const __m256d turned_sine =
            _mm256_xor_pd(_mm256_blendv_pd(sine, cosine, odd), _mm256_and_pd(negate_sine, sign));
        const __m256d turned_cosine =
            _mm256_xor_pd(_mm256_blendv_pd(cosine, sine, odd), _mm256_and_pd(negate_cosine, sign));
        _mm256_storeu_pd(sines + i, turned_sine);
        _mm256_storeu_pd(cosines + i, turned_cosine);
    }
    for (; i < count; ++i) {
        plain_angle(phases, sines, cosines, i);
    }
}

} // namespace kelvar_dsp::effects

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
