#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

static_assert(kWheelSlots % 16 == 0, "bus rows are summed 16 slots at a time");

// Both paths keep four lane groups of four partial sums and reduce them in
// the same order, so they give the same bits.
void weighted_bus_sums_sse2(const float* cells, int buses, const float* wheels, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        __m128 acc0_low = _mm_setzero_ps();
        __m128 acc0_high = _mm_setzero_ps();
        __m128 acc1_low = _mm_setzero_ps();
        __m128 acc1_high = _mm_setzero_ps();
        for (int w = 0; w < kWheelSlots; w += 16) {
            acc0_low =
                _mm_add_ps(acc0_low, _mm_mul_ps(_mm_loadu_ps(row + w), _mm_loadu_ps(wheels + w)));
            acc0_high = _mm_add_ps(
                acc0_high, _mm_mul_ps(_mm_loadu_ps(row + w + 4), _mm_loadu_ps(wheels + w + 4)));
            acc1_low = _mm_add_ps(
                acc1_low, _mm_mul_ps(_mm_loadu_ps(row + w + 8), _mm_loadu_ps(wheels + w + 8)));
            acc1_high = _mm_add_ps(
                acc1_high, _mm_mul_ps(_mm_loadu_ps(row + w + 12), _mm_loadu_ps(wheels + w + 12)));
        }
        __m128 half = _mm_add_ps(_mm_add_ps(acc0_low, acc1_low), _mm_add_ps(acc0_high, acc1_high));
        half = _mm_add_ps(half, _mm_movehl_ps(half, half));
        half = _mm_add_ss(half, _mm_shuffle_ps(half, half, 1));
        out[b] = _mm_cvtss_f32(half);
    }
}

[[gnu::target("avx2")]] void weighted_bus_sums_avx2(const float* cells, int buses,
                                                    const float* wheels, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        __m256 acc0 = _mm256_setzero_ps();
        __m256 acc1 = _mm256_setzero_ps();
        for (int w = 0; w < kWheelSlots; w += 16) {
            acc0 = _mm256_add_ps(
                acc0, _mm256_mul_ps(_mm256_loadu_ps(row + w), _mm256_loadu_ps(wheels + w)));
            acc1 = _mm256_add_ps(
                acc1, _mm256_mul_ps(_mm256_loadu_ps(row + w + 8), _mm256_loadu_ps(wheels + w + 8)));
        }
        const __m256 acc = _mm256_add_ps(acc0, acc1);
        __m128 half = _mm_add_ps(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1));
        half = _mm_add_ps(half, _mm_movehl_ps(half, half));
        half = _mm_add_ss(half, _mm_shuffle_ps(half, half, 1));
        out[b] = _mm_cvtss_f32(half);
    }
}

void weighted_bus_sums(const float* cells, int buses, const float* wheels, float* out) {
    if (cpu_runs(WheelKernel::Avx2)) {
        weighted_bus_sums_avx2(cells, buses, wheels, out);
    } else {
        weighted_bus_sums_sse2(cells, buses, wheels, out);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
