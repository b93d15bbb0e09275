#pragma once

#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

#include <bit>
#include <cstdint>

// The kernel of batch_bus_sums, written once over a set of vector lane
// operations V and instantiated by each instruction-set path in its own
// translation unit, compiled for that instruction set. V must have internal
// linkage in that unit.

namespace kelvar_dsp::synthesis::tavlin {

template <class V>
[[gnu::always_inline]] inline void
sum_bus_batch(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
              const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    using F = typename V::F;
    constexpr int kGroups = kWheelBatch / V::kLanes;
    // Slot classes: the lanes of the per-sample sums, one per slot of a chunk.
    constexpr int kClasses = kBusChunk;
    static_assert(kClasses == 16 && kBusChunks == 6, "the masks below cut 16-slot chunks");
    // Slot j of each chunk within a word of live bits: chunks 0..3 in the
    // first word, 4 and 5 in the second.
    constexpr std::uint64_t kFirstOfChunks = 0x0001000100010001u;
    const F zero = V::set1(0.0f);

    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        const std::uint64_t low = live[b][0];
        const std::uint64_t high = live[b][1];
        // The classes with a live cell in any chunk.
        const std::uint64_t chunks =
            low | (low >> 16) | (low >> 32) | (low >> 48) | high | (high >> 16);
        const auto started = static_cast<std::uint32_t>(chunks & 0xFFFFu);

        F partial[kClasses][kGroups];
        // Class by class, its cells in wheel order, from +0 as the
        // per-sample sums start.
        for (std::uint32_t classes = started; classes != 0; classes &= classes - 1) {
            const int j = std::countr_zero(classes);
            F sum[kGroups];
            for (int g = 0; g < kGroups; ++g) {
                sum[g] = zero;
            }
            for (int word = 0; word < 2; ++word) {
                const std::uint64_t in_class = ((word == 0 ? low : high) >> j) & kFirstOfChunks;
                for (std::uint64_t bits = in_class; bits != 0; bits &= bits - 1) {
                    const int w = word * 64 + j + std::countr_zero(bits);
                    const F cell = V::set1(row[w]);
                    const float* wheel = crosstalk[w].data();
                    for (int g = 0; g < kGroups; ++g) {
                        sum[g] = V::add(sum[g], V::mul(cell, V::load(wheel + g * V::kLanes)));
                    }
                }
            }
            for (int g = 0; g < kGroups; ++g) {
                partial[j][g] = sum[g];
            }
        }

        // The fixed reduction over the classes that have a sum: +0 + x is x,
        // as no partial sum is -0, so a class without one is passed over.
        std::uint32_t summed = started;
        for (int width = kClasses / 2; width >= 1; width /= 2) {
            for (int j = 0; j < width; ++j) {
                if ((summed & (1u << (j + width))) == 0) {
                    continue;
                }
                for (int g = 0; g < kGroups; ++g) {
                    partial[j][g] = (summed & (1u << j)) != 0
                                        ? V::add(partial[j][g], partial[j + width][g])
                                        : partial[j + width][g];
                }
                summed |= 1u << j;
            }
        }
        for (int g = 0; g < kGroups; ++g) {
            V::store(out[b].data() + g * V::kLanes, (summed & 1u) != 0 ? partial[0][g] : zero);
        }
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
