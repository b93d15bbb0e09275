#pragma once

// AVX-512 vector operations for the lane kernels of the wheel bank and the
// manuals (tone_wheel_lanes.hpp, bus_batch_lanes.hpp). Include it only after
// the target pragma of a translation unit compiled for AVX-512, as the last
// header: its functions get that unit's instruction set and internal
// linkage there.

#include <cstdint>
#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Vector operations over 16 lanes.
struct Avx512 {
    static constexpr int kLanes = 16;
    using F = __m512;
    using I = __m512i;
    static I load_i(const std::uint32_t* p) { return _mm512_load_si512(p); }
    static F load(const float* p) { return _mm512_load_ps(p); }
    static void store(float* p, F v) { _mm512_store_ps(p, v); }
    static I set1_i(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    static F set1(float v) { return _mm512_set1_ps(v); }
    static I add_i(I a, I b) { return _mm512_add_epi32(a, b); }
    static I sub_i(I a, I b) { return _mm512_sub_epi32(a, b); }
    static I abs_i(I v) { return _mm512_abs_epi32(v); }
    static F to_float(I v) { return _mm512_cvtepi32_ps(v); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
};

} // namespace

} // namespace kelvar_dsp::synthesis::tavlin
