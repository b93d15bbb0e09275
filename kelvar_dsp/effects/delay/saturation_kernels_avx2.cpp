// The AVX2 path of the BBD's saturation. Everything after the target pragma
// is compiled for AVX2, so every header is included before it: no inline
// function of a shared header may get an AVX2 body here. Clang has no target
// pragma; its attribute pragma gives every function defined in the region the
// same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

#include <array>
#include <cstddef>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "kelvar_dsp/effects/delay/saturation_lanes.hpp"

namespace kelvar_dsp::effects {

namespace {

// Four double lanes.
struct Avx2 {
    static constexpr std::size_t kLanes = 4;
    using Vector = __m256d;
    using Whole = __m128i;
    static Vector set1(double v) { return _mm256_set1_pd(v); }
    static Vector broadcast(const dsp::pair_math::detail::Twice& c) {
        return _mm256_broadcast_sd(&c.lanes[0]);
    }
    static Vector add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    static Vector div(Vector a, Vector b) { return _mm256_div_pd(a, b); }
    static Vector min(Vector a, Vector b) { return _mm256_min_pd(a, b); }
    static Vector max(Vector a, Vector b) { return _mm256_max_pd(a, b); }
    static Vector bit_and(Vector a, Vector b) { return _mm256_and_pd(a, b); }
    static Vector bit_and_not(Vector a, Vector b) { return _mm256_andnot_pd(a, b); }
    static Vector bit_or(Vector a, Vector b) { return _mm256_or_pd(a, b); }
    static Whole to_whole(Vector v) { return _mm256_cvtpd_epi32(v); }
    static Vector from_whole(Whole k) { return _mm256_cvtepi32_pd(k); }
    // 2^k: the biased exponent, widened without its sign, shifted into place.
    static Vector power_of_two(Whole k) {
        const __m128i biased = _mm_add_epi32(k, _mm_set1_epi32(1023));
        return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepu32_epi64(biased), 52));
    }
    static Vector widen_load(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static void narrow_store(float* p, Vector v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
};

} // namespace

void saturate_avx2(const float* in, float* out, std::size_t count) {
    saturation_lanes::saturate<Avx2>(in, out, count, saturate_sse2);
}

} // namespace kelvar_dsp::effects

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
