#pragma once

// Eight double lanes of AVX-512F for wide_lanes.hpp. Include it only after
// the target pragma of a translation unit compiled for AVX-512: its functions
// get that unit's instruction set and internal linkage there. The bit
// operations on doubles need AVX-512DQ, so they go through the integer ones
// of AVX-512F.

#include <cstddef>
#include <immintrin.h>

namespace kelvar_dsp::dsp::wide_lanes {

namespace {

struct Avx512 {
    static constexpr std::size_t kLanes = 8;
    using Vector = __m512d;
    using Whole = __m256i;
    using Mask = __mmask8;
    static Vector set1(double v) { return _mm512_set1_pd(v); }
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
    static Mask greater(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static Mask greater_equal(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    // `when` where the mask is set, else `otherwise`.
    static Vector select(Mask mask, Vector otherwise, Vector when) {
        return _mm512_mask_blend_pd(mask, otherwise, when);
    }
    static Whole to_whole(Vector v) { return _mm512_cvtpd_epi32(v); }
    static Vector from_whole(Whole k) { return _mm512_cvtepi32_pd(k); }
    // 2^k: the biased exponent (positive for every held k), widened without
    // its sign, shifted into place.
    static Vector power_of_two(Whole k) {
        const __m256i biased = _mm256_add_epi32(k, _mm256_set1_epi32(1023));
        return _mm512_castsi512_pd(_mm512_slli_epi64(_mm512_cvtepu32_epi64(biased), 52));
    }
    // The mantissa of x with the exponent of 1: in [1, 2).
    static Vector mantissa(Vector x) {
        const __m512i bits =
            _mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(0x000fffffffffffffLL));
        return _mm512_castsi512_pd(_mm512_or_si512(bits, _mm512_set1_epi64(0x3ff0000000000000LL)));
    }
    // The unbiased exponent of positive x: the shifted fields narrowed to
    // eight 32-bit lanes.
    static Vector exponent(Vector x) {
        return _mm512_cvtepi32_pd(
            _mm256_sub_epi32(_mm512_cvtepi64_epi32(_mm512_srli_epi64(_mm512_castpd_si512(x), 52)),
                             _mm256_set1_epi32(1023)));
    }
    static Vector widen_load(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void narrow_store(float* p, Vector v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
};

} // namespace

} // namespace kelvar_dsp::dsp::wide_lanes
