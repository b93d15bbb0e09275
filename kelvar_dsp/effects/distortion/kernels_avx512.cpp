// The AVX-512 kernels of the distortion: the soft shape's antiderivative on
// eight lanes of one register, two samples' four points at once, and the
// automatic gain's exp and log, four samples' at once (kernels_lanes.hpp,
// dsp/wide_lanes.hpp), each lane the two-lane result to the bit
// (kernels_test.cpp holds it to its SSE2 namesake). Everything after the
// target pragma is compiled for AVX-512, so every shared header is included
// before it: no inline function of a shared header may get an AVX-512 body
// here. Only the lane headers written for these paths come after it. Clang
// has no target pragma; its attribute pragma gives every function defined in
// the region the same target.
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

#include "kelvar_dsp/dsp/wide_lanes_avx512.hpp"
#include "kelvar_dsp/effects/distortion/kernels_lanes.hpp"

namespace kelvar_dsp::effects::distortion {

namespace {

using Avx512 = dsp::wide_lanes::Avx512;

} // namespace

void soft_antiderivatives_avx512(const float* points, double* antiderivatives, std::size_t count) {
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        _mm512_storeu_pd(antiderivatives + n, kernels_lanes::soft_antiderivative<Avx512>(
                                                  _mm512_cvtps_pd(_mm256_loadu_ps(points + n))));
    }
    if (n < count) {
        soft_antiderivatives_avx2(points + n, antiderivatives + n, count - n);
    }
}

void automatic_gains_avx512(const float* log_gains, float* gains, std::size_t count) {
    const std::size_t n =
        dsp::wide_lanes::over_floats<Avx512, dsp::wide_lanes::exp<Avx512>>(log_gains, gains, count);
    if (n < count) {
        automatic_gains_avx2(log_gains + n, gains + n, count - n);
    }
}

void gain_logarithms_avx512(const float* ratios, float* logarithms, std::size_t count) {
    const std::size_t n = dsp::wide_lanes::over_floats<Avx512, dsp::wide_lanes::log<Avx512>>(
        ratios, logarithms, count);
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
