#pragma once

// AVX2 vector operations for the lane kernels of the wheel bank and the
// manuals (tone_wheel_lanes.hpp, bus_batch_lanes.hpp). Include it only after
// the target pragma of a translation unit compiled for AVX2, as the last
// header: its functions get that unit's instruction set and internal
// linkage there.

#include <cstdint>
#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Vector operations over 8 lanes.
struct Avx2 {
    static constexpr int kLanes = 8;
    using F = __m256;
    using I = __m256i;
    static I load_i(const std::uint32_t* p) {
        return _mm256_load_si256(reinterpret_cast<const I*>(p));
    }
    static F load(const float* p) { return _mm256_load_ps(p); }
    static void store(float* p, F v) { _mm256_store_ps(p, v); }
    static I set1_i(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static F set1(float v) { return _mm256_set1_ps(v); }
    static I add_i(I a, I b) { return _mm256_add_epi32(a, b); }
    static I sub_i(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I abs_i(I v) { return _mm256_abs_epi32(v); }
    static F to_float(I v) { return _mm256_cvtepi32_ps(v); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    // Transposes the 8 x 8 block whose rows start `src_stride` floats apart
    // into rows `dst_stride` floats apart.
    static void transpose(const float* src, int src_stride, float* dst, int dst_stride) {
        F r[8];
        for (int i = 0; i < 8; ++i) {
            r[i] = load(src + i * src_stride);
        }
        F t[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
        }
        F u[8];
        for (int i = 0; i < 8; i += 4) {
            u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
            u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
            u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        for (int i = 0; i < 4; ++i) {
            _mm256_storeu_ps(dst + i * dst_stride, _mm256_permute2f128_ps(u[i], u[i + 4], 0x20));
            _mm256_storeu_ps(dst + (i + 4) * dst_stride,
                             _mm256_permute2f128_ps(u[i], u[i + 4], 0x31));
        }
    }
};

} // namespace

} // namespace kelvar_dsp::synthesis::tavlin
