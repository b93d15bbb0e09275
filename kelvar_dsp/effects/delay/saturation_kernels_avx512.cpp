// The AVX-512 path of the BBD's saturation. Everything after the target
// pragma is compiled for AVX-512, so every header is included before it: no
// inline function of a shared header may get an AVX-512 body here. Clang has
// no target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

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

#include "kelvar_dsp/effects/delay/saturation_lanes.hpp"

namespace kelvar_dsp::effects {

namespace {

// Eight double lanes. The bit operations on doubles need AVX-512DQ, so they
// go through the integer ones of AVX-512F.
struct Avx512 {
    static constexpr std::size_t kLanes = 8;
    using Vector = __m512d;
    using Whole = __m256i;
    static Vector set1(double v) { return _mm512_set1_pd(v); }
    static Vector broadcast(const dsp::pair_math::detail::Twice& c) {
        return _mm512_set1_pd(c.lanes[0]);
    }
    static Vector add(Vector a, Vector b) { return _mm512_add_pd(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm512_sub_pd(a, b); }
    static Vector mul(Vector a, Vector b) { return _mm512_mul_pd(a, b); }
    static Vector div(Vector a, Vector b) { return _mm512_div_pd(a, b); }
    static Vector min(Vector a, Vector b) { return _mm512_min_pd(a, b); }
    static Vector max(Vector a, Vector b) { return _mm512_max_pd(a, b); }
    static Vector bit_and(Vector a, Vector b) {
        return _mm512_castsi512_pd(
            _mm512_and_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
    }
    static Vector bit_and_not(Vector a, Vector b) {
        return _mm512_castsi512_pd(
            _mm512_andnot_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
    }
    static Vector bit_or(Vector a, Vector b) {
        return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
    }
    static Whole to_whole(Vector v) { return _mm512_cvtpd_epi32(v); }
    static Vector from_whole(Whole k) { return _mm512_cvtepi32_pd(k); }
    // 2^k: the biased exponent, widened without its sign, shifted into place.
    static Vector power_of_two(Whole k) {
        const __m256i biased = _mm256_add_epi32(k, _mm256_set1_epi32(1023));
        return _mm512_castsi512_pd(_mm512_slli_epi64(_mm512_cvtepu32_epi64(biased), 52));
    }
    static Vector widen_load(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void narrow_store(float* p, Vector v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
};

} // namespace

void saturate_avx512(const float* in, float* out, std::size_t count) {
    saturation_lanes::saturate<Avx512>(in, out, count, saturate_sse2);
}

} // namespace kelvar_dsp::effects

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
