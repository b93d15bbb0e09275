// The AVX-512 path of the wheel batch. Everything after the target pragma is
// compiled for AVX-512, so every header is included before it: no inline
// function of a shared header may get an AVX-512 body here. Clang has no
// target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <array>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC's own AVX-512 conversion intrinsics start from an undefined register,
// which its flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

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

void compute_wheel_batch_avx512(ToneWheelBank& bank) {
    compute_batch_lanes<Avx512>(bank);
}

} // namespace kelvar_dsp::synthesis::tavlin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
