#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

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

void compute_wheel_batch_sse2(ToneWheelBank& bank) {
    compute_batch_lanes<Sse2>(bank);
}

void fill_crosstalk_lanes_sse2(ToneWheelBank& bank) {
    fill_crosstalk_lanes_of<Sse2>(bank);
}

void fill_crosstalk_rows_sse2(ToneWheelBank& bank) {
    fill_crosstalk_rows_of<Sse2>(bank);
}

bool cpu_runs(WheelKernel kernel) {
    switch (kernel) {
    case WheelKernel::Avx512:
        return __builtin_cpu_supports("avx512f");
    case WheelKernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case WheelKernel::Sse2:
        break;
    }
    return true;
}

WheelKernel best_wheel_kernel() {
    if (cpu_runs(WheelKernel::Avx512)) {
        return WheelKernel::Avx512;
    }
    if (cpu_runs(WheelKernel::Avx2)) {
        return WheelKernel::Avx2;
    }
    return WheelKernel::Sse2;
}

void compute_wheel_batch(ToneWheelBank& bank) {
    switch (bank.kernel) {
    case WheelKernel::Avx512:
        compute_wheel_batch_avx512(bank);
        return;
    case WheelKernel::Avx2:
        compute_wheel_batch_avx2(bank);
        return;
    case WheelKernel::Sse2:
        break;
    }
    compute_wheel_batch_sse2(bank);
}

// Neither gains from 16 lanes; the AVX-512 path uses AVX2.
void fill_crosstalk_lanes(ToneWheelBank& bank) {
    if (bank.kernel == WheelKernel::Sse2) {
        fill_crosstalk_lanes_sse2(bank);
    } else {
        fill_crosstalk_lanes_avx2(bank);
    }
}

void fill_crosstalk_rows(ToneWheelBank& bank) {
    if (bank.kernel == WheelKernel::Sse2) {
        fill_crosstalk_rows_sse2(bank);
    } else {
        fill_crosstalk_rows_avx2(bank);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
