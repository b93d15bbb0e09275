#pragma once

// Four double lanes of AVX2 for wide_lanes.hpp. Include it only after the
// target pragma of a translation unit compiled for AVX2: its functions get
// that unit's instruction set and internal linkage there.

#include <cstddef>
#include <immintrin.h>

namespace kelvar_dsp::dsp::wide_lanes {

namespace {

struct Avx2 {
    static constexpr std::size_t kLanes = 4;
    using Vector = __m256d;
    using Whole = __m128i;
    using Mask = __m256d;
    static Vector set1(double v) { return _mm256_set1_pd(v); }
    static double first(Vector v) { return _mm256_cvtsd_f64(v); }
    static Vector add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    static Vector div(Vector a, Vector b) { return _mm256_div_pd(a, b); }
    static Vector min(Vector a, Vector b) { return _mm256_min_pd(a, b); }
    static Vector max(Vector a, Vector b) { return _mm256_max_pd(a, b); }
    static Vector bit_and(Vector a, Vector b) { return _mm256_and_pd(a, b); }
    static Vector bit_and_not(Vector a, Vector b) { return _mm256_andnot_pd(a, b); }
    static Vector bit_or(Vector a, Vector b) { return _mm256_or_pd(a, b); }
    static Mask greater(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static Mask greater_equal(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    // `when` where the mask is set, else `otherwise`.
    static Vector select(Mask mask, Vector otherwise, Vector when) {
        return _mm256_or_pd(_mm256_and_pd(mask, when), _mm256_andnot_pd(mask, otherwise));
    }
    static Whole to_whole(Vector v) { return _mm256_cvtpd_epi32(v); }
    static Vector from_whole(Whole k) { return _mm256_cvtepi32_pd(k); }
    // 2^k: the biased exponent (positive for every held k), widened without
    // its sign, shifted into place.
    static Vector power_of_two(Whole k) {
        const __m128i biased = _mm_add_epi32(k, _mm_set1_epi32(1023));
        return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepu32_epi64(biased), 52));
    }
    // The mantissa of x with the exponent of 1: in [1, 2).
    static Vector mantissa(Vector x) {
        const __m256i bits =
            _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x000fffffffffffffLL));
        return _mm256_castsi256_pd(_mm256_or_si256(bits, _mm256_set1_epi64x(0x3ff0000000000000LL)));
    }
    // The unbiased exponent of positive x: the low half of each 64-bit lane's
    // shifted field, gathered into four 32-bit lanes.
    static Vector exponent(Vector x) {
        const __m256i fields =
            _mm256_permutevar8x32_epi32(_mm256_srli_epi64(_mm256_castpd_si256(x), 52),
                                        _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0));
        return _mm256_cvtepi32_pd(
            _mm_sub_epi32(_mm256_castsi256_si128(fields), _mm_set1_epi32(1023)));
    }
    static Vector widen_load(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static void narrow_store(float* p, Vector v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
};

} // namespace

} // namespace kelvar_dsp::dsp::wide_lanes
