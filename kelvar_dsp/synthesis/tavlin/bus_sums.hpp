#pragma once

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Bus rows are summed in chunks of this many wheel slots; a row of 96 slots
// has 6 chunks.
inline constexpr int kBusChunk = 16;
inline constexpr int kBusChunks = 6;

// The chunks first .. end - 1 of a bus row may hold cells other than 0; the
// others are all 0.
struct BusChunkRange {
    std::uint8_t first = 0;
    std::uint8_t end = 0;
};

// out[b] = sum over the wheel slots w of the chunks of `ranges[b]` of
// cells[b * 96 + w] x wheels[w], for b = 0 .. buses - 1 (0 for an empty
// range). Lane j of the partial sums adds the slots w = j mod 16 in chunk
// order, and the lanes are reduced in one fixed order, so every instruction
// set gives the same bits; leaving out chunks of zero cells changes no value.
// `kernel` picks the instruction set (one the CPU runs).
void weighted_bus_sums(WheelKernel kernel, const float* cells, int buses, const float* wheels,
                       const BusChunkRange* ranges, float* out);

void weighted_bus_sums_sse2(const float* cells, int buses, const float* wheels,
                            const BusChunkRange* ranges, float* out);
void weighted_bus_sums_avx2(const float* cells, int buses, const float* wheels,
                            const BusChunkRange* ranges, float* out);
void weighted_bus_sums_avx512(const float* cells, int buses, const float* wheels,
                              const BusChunkRange* ranges, float* out);

} // namespace kelvar_dsp::synthesis::tavlin
