#pragma once

// SSE2 vector operations over 4 float or 32-bit lanes, for the lane kernels
// of the wheel bank and the manuals (tone_wheel_lanes.hpp, bus_batch_lanes.hpp).
// SSE2 runs on every x86-64 CPU. Kernels instantiate it in their own
// translation unit: it has internal linkage there.

#include <cstdint>
#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Vector operations over 4 lanes.
struct Sse2 {
    static constexpr int kLanes = 4;
    using F = __m128;
    using I = __m128i;
    static I load_i(const std::uint32_t* p) {
        return _mm_load_si128(reinterpret_cast<const I*>(p));
    }
    static F load(const float* p) { return _mm_load_ps(p); }
    static void store(float* p, F v) { _mm_store_ps(p, v); }
    static I set1_i(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static F set1(float v) { return _mm_set1_ps(v); }
    static I add_i(I a, I b) { return _mm_add_epi32(a, b); }
    static I sub_i(I a, I b) { return _mm_sub_epi32(a, b); }
    // Two's complement absolute value (-2^31 stays): SSE2 has no instruction
    // for it, so (v XOR sign) - sign.
    static I abs_i(I v) {
        const I sign = _mm_srai_epi32(v, 31);
        return _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
    }
    static F to_float(I v) { return _mm_cvtepi32_ps(v); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    // Transposes the 4 x 4 block whose rows start `src_stride` floats apart
    // into rows `dst_stride` floats apart.
    static void transpose(const float* src, int src_stride, float* dst, int dst_stride) {
        F r0 = load(src);
        F r1 = load(src + src_stride);
        F r2 = load(src + 2 * src_stride);
        F r3 = load(src + 3 * src_stride);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(dst, r0);
        _mm_storeu_ps(dst + dst_stride, r1);
        _mm_storeu_ps(dst + 2 * dst_stride, r2);
        _mm_storeu_ps(dst + 3 * dst_stride, r3);
    }
};

} // namespace

} // namespace kelvar_dsp::synthesis::tavlin
