// The AVX2 path of the rotary speaker's geometry step: two entries of paths
// per register. Everything after the target pragma is compiled for AVX2, so
// every header is included before it: no inline function of a shared header
// may get an AVX2 body here. Clang has no target pragma; its attribute
// pragma gives every function defined in the region the same target.
#include "kelvar_dsp/effects/rotary/path_geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "kelvar_dsp/effects/rotary/path_geometry_lanes.hpp"

namespace kelvar_dsp::effects::rotary {

namespace {

// Eight lanes: entry k in the low half, the next entry in the high half.
struct Avx2Ops {
    using V = __m256;
    using Whole = __m256i;
    static constexpr std::size_t Width = 8;
    static V widen(__m128 v) { return _mm256_set_m128(v, v); }
    static V join(__m128 first, __m128 second) { return _mm256_set_m128(second, first); }
    static V splat(float v) { return _mm256_set1_ps(v); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V div(V a, V b) { return _mm256_div_ps(a, b); }
    static V sqrt(V a) { return _mm256_sqrt_ps(a); }
    static V bit_xor(V a, V b) { return _mm256_xor_ps(a, b); }
    // std::max(a, b) is (a < b) ? b : a, which MAXPS gives with the operands swapped.
    static V std_max(V a, V b) { return _mm256_max_ps(b, a); }
    static V std_min(V a, V b) { return _mm256_min_ps(b, a); }
    static Whole truncate(V v) { return _mm256_cvttps_epi32(v); }
    static V to_float(Whole v) { return _mm256_cvtepi32_ps(v); }
    static void store(PathGeometry& out, int half, V scale, V gain, V coefficient, const V* weights,
                      Whole whole) {
        const auto pick = [half](V v) {
            return half == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1);
        };
        out.scale = pick(scale);
        out.gain = pick(gain);
        out.coefficient = pick(coefficient);
        for (int i = 0; i < 4; ++i) {
            out.weights[i] = pick(weights[i]);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(out.whole),
                        half == 0 ? _mm256_castsi256_si128(whole)
                                  : _mm256_extracti128_si256(whole, 1));
    }
    static void directivity(const DirectivityTable& table, V position, V& gain, V& coefficient) {
        const __m256i whole = _mm256_cvttps_epi32(position);
        const __m256i i = _mm256_min_epi32(whole, _mm256_set1_epi32(kDirectivitySteps - 1));
        const V f = _mm256_sub_ps(position, _mm256_cvtepi32_ps(i));
        alignas(32) std::int32_t index[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), i);
        // Entries i and i + 1 lie side by side: gain, coefficient, gain,
        // coefficient; lane j's in the low half, lane j + 4's in the high.
        const auto entries = [&table, &index](int j) {
            return _mm256_set_m128(
                _mm_loadu_ps(&table[static_cast<std::size_t>(index[j + 4])].gain),
                _mm_loadu_ps(&table[static_cast<std::size_t>(index[j])].gain));
        };
        const V a0 = entries(0);
        const V a1 = entries(1);
        const V a2 = entries(2);
        const V a3 = entries(3);
        // Rows become columns within each half.
        const V t0 = _mm256_unpacklo_ps(a0, a1);
        const V t1 = _mm256_unpacklo_ps(a2, a3);
        const V t2 = _mm256_unpackhi_ps(a0, a1);
        const V t3 = _mm256_unpackhi_ps(a2, a3);
        const V g0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        const V c0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        const V g1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        const V c1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
        gain = _mm256_add_ps(g0, _mm256_mul_ps(_mm256_sub_ps(g1, g0), f));
        coefficient = _mm256_add_ps(c0, _mm256_mul_ps(_mm256_sub_ps(c1, c0), f));
    }
};

} // namespace

void path_geometry_avx2(const PathSetting& setting, const PathDirection* directions,
                        std::size_t count, PathGeometry* out) {
    path_geometry_of<Avx2Ops>(setting, directions, count, out);
}

} // namespace kelvar_dsp::effects::rotary

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
