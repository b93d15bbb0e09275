// The AVX2 kernels of the distortion. The soft shape's antiderivative and
// the automatic gain's exp and log on four lanes of one register
// (kernels_lanes.hpp, dsp/wide_lanes.hpp), each lane the two-lane result to
// the bit. The half-band sum with its eight lanes in one register.
// kernels_test.cpp holds each to its SSE2 namesake. Everything after the
// target pragma is compiled for AVX2, so every shared header is included
// before it: no inline function of a shared header may get an AVX2 body
// here. Only the lane headers written for these paths come after it. Clang
// has no target pragma; its attribute pragma gives every function defined in
// the region the same target.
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

#include "kelvar_dsp/dsp/wide_lanes_avx2.hpp"
#include "kelvar_dsp/effects/distortion/kernels_lanes.hpp"

namespace kelvar_dsp::effects::distortion {

namespace {

using Avx2 = dsp::wide_lanes::Avx2;
using Quad = Avx2::Vector;

} // namespace

void soft_antiderivatives_avx2(const float* points, double* antiderivatives, std::size_t count) {
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm256_storeu_pd(antiderivatives + n, kernels_lanes::soft_antiderivative<Avx2>(
                                                  _mm256_cvtps_pd(_mm_loadu_ps(points + n))));
    }
    for (; n < count; ++n) {
        const Quad u = _mm256_set1_pd(static_cast<double>(points[n]));
        antiderivatives[n] = _mm256_cvtsd_f64(kernels_lanes::soft_antiderivative<Avx2>(u));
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
    dsp::wide_lanes::over_all_floats<Avx2, dsp::wide_lanes::exp<Avx2>>(log_gains, gains, count);
}

void gain_logarithms_avx2(const float* ratios, float* logarithms, std::size_t count) {
    dsp::wide_lanes::over_all_floats<Avx2, dsp::wide_lanes::log<Avx2>>(ratios, logarithms, count);
}

} // namespace kelvar_dsp::effects::distortion

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
