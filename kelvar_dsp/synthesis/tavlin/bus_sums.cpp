/*
 * Computes one sample's bus values as each bus row of cells times the wheel values, over only the
 * chunks in that bus's range. The SSE2, AVX2 and AVX-512 bodies all keep 16 lane sums, where lane
 * j adds the slots j mod 16 chunk by chunk. All three then hand those lanes to reduce_lanes, so
 * their bits agree. The wider bodies are compiled per function for their instruction sets, so
 * weighted_bus_sums must only be given a kernel the CPU runs.
 */
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

// The chunks must cover the row exactly, so that no slot is left out and no load reaches into the
// next row.
static_assert(kBusChunk * kBusChunks == kWheelSlots, "bus rows are whole chunks");

namespace {

// The 16 lane sums, as four groups of four lanes, reduced as the wider paths
// do: lanes j and j + 8, then j and j + 4, then j and j + 2, then j and j + 1.
float reduce_lanes(__m128 lanes0, __m128 lanes4, __m128 lanes8, __m128 lanes12) {
    // This line does two reduction steps at once: lane i then holds (l[i] + l[i+8]) + (l[i+4] +
    // l[i+12]) for i = 0..3.
    __m128 half = _mm_add_ps(_mm_add_ps(lanes0, lanes8), _mm_add_ps(lanes4, lanes12));
    // Lanes 2 and 3 are added onto lanes 0 and 1, which is the j and j + 2 step.
    half = _mm_add_ps(half, _mm_movehl_ps(half, half));
    // Only lane 0 gets lane 1 added, which is the last step.
    half = _mm_add_ss(half, _mm_shuffle_ps(half, half, 1));
    return _mm_cvtss_f32(half);
}

} // namespace

void weighted_bus_sums_sse2(const float* cells, int buses, const float* wheels,
                            const BusChunkRange* ranges, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        // Four registers of four lanes each: register g holds lanes 4g..4g+3.
        __m128 lanes[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        // An empty range (first == end) leaves the lanes at +0, so the bus is 0.
        for (int chunk = ranges[b].first; chunk < ranges[b].end; ++chunk) {
            const int w = chunk * kBusChunk;
            for (int group = 0; group < 4; ++group) {
                const int at = w + 4 * group;
                // Multiply and add stay separate in every path, because a fused multiply-add
                // rounds once and would change the bits.
                lanes[group] = _mm_add_ps(
                    lanes[group], _mm_mul_ps(_mm_loadu_ps(row + at), _mm_loadu_ps(wheels + at)));
            }
        }
        out[b] = reduce_lanes(lanes[0], lanes[1], lanes[2], lanes[3]);
    }
}

[[gnu::target("avx2")]] void weighted_bus_sums_avx2(const float* cells, int buses,
                                                    const float* wheels,
                                                    const BusChunkRange* ranges, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        __m256 low = _mm256_setzero_ps();
        __m256 high = _mm256_setzero_ps();
        for (int chunk = ranges[b].first; chunk < ranges[b].end; ++chunk) {
            const int w = chunk * kBusChunk;
            // low holds lanes 0..7 and high holds lanes 8..15, matching the SSE2 groups.
            low = _mm256_add_ps(
                low, _mm256_mul_ps(_mm256_loadu_ps(row + w), _mm256_loadu_ps(wheels + w)));
            high = _mm256_add_ps(
                high, _mm256_mul_ps(_mm256_loadu_ps(row + w + 8), _mm256_loadu_ps(wheels + w + 8)));
        }
        out[b] = reduce_lanes(_mm256_castps256_ps128(low), _mm256_extractf128_ps(low, 1),
                              _mm256_castps256_ps128(high), _mm256_extractf128_ps(high, 1));
    }
}

// GCC's own AVX-512 intrinsics start from an undefined register, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::target("avx512f")]] void weighted_bus_sums_avx512(const float* cells, int buses,
                                                         const float* wheels,
                                                         const BusChunkRange* ranges, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        __m512 lanes = _mm512_setzero_ps();
        for (int chunk = ranges[b].first; chunk < ranges[b].end; ++chunk) {
            const int w = chunk * kBusChunk;
            lanes = _mm512_add_ps(
                lanes, _mm512_mul_ps(_mm512_loadu_ps(row + w), _mm512_loadu_ps(wheels + w)));
        }
        const __m256 low = _mm512_castps512_ps256(lanes);
        // Control 0xEE copies 128-bit blocks 2 and 3 to the low half, so high holds lanes 8..15.
        const __m256 high = _mm512_castps512_ps256(_mm512_shuffle_f32x4(lanes, lanes, 0xEE));
        out[b] = reduce_lanes(_mm256_castps256_ps128(low), _mm256_extractf128_ps(low, 1),
                              _mm256_castps256_ps128(high), _mm256_extractf128_ps(high, 1));
    }
}

#pragma GCC diagnostic pop

void weighted_bus_sums(WheelKernel kernel, const float* cells, int buses, const float* wheels,
                       const BusChunkRange* ranges, float* out) {
    switch (kernel) {
    case WheelKernel::Avx512:
        weighted_bus_sums_avx512(cells, buses, wheels, ranges, out);
        return;
    case WheelKernel::Avx2:
        weighted_bus_sums_avx2(cells, buses, wheels, ranges, out);
        return;
    case WheelKernel::Sse2:
        break;
    }
    weighted_bus_sums_sse2(cells, buses, wheels, ranges, out);
}

} // namespace kelvar_dsp::synthesis::tavlin
