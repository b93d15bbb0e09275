#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"

#include <bit>
#include <cstring>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

constexpr int kBatch = ToneWheelBank::kBatch;
// Slot classes: the lanes of the per-sample sums, one per slot of a chunk.
constexpr int kClasses = 16;

// The batch's lanes as one value. The compiler splits its element-wise
// operations into the vector registers of the instruction set of each
// caller below, which changes no result.
typedef float LaneVector __attribute__((vector_size(sizeof(float) * kBatch)));
static_assert(sizeof(LaneVector) == sizeof(BusLanes));

[[gnu::always_inline]] inline void sum_buses(const float* cells,
                                             const std::array<std::uint64_t, 2>* live, int buses,
                                             const std::array<BusLanes, kWheelSlots>& crosstalk,
                                             BusLanes* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        LaneVector partial[kClasses];
        std::uint32_t started = 0;
        for (int word = 0; word < 2; ++word) {
            for (std::uint64_t bits = live[b][word]; bits != 0; bits &= bits - 1) {
                const int w = word * 64 + std::countr_zero(bits);
                const int j = w % kClasses;
                LaneVector wheel;
                std::memcpy(&wheel, crosstalk[w].data(), sizeof(wheel));
                const LaneVector product = row[w] * wheel;
                if ((started & (1u << j)) != 0) {
                    partial[j] = partial[j] + product;
                } else {
                    // From +0, as the per-sample sums start.
                    partial[j] = 0.0f + product;
                    started |= 1u << j;
                }
            }
        }
        for (int width = kClasses / 2; width >= 1; width /= 2) {
            for (int j = 0; j < width; ++j) {
                if ((started & (1u << (j + width))) == 0) {
                    continue;
                }
                if ((started & (1u << j)) != 0) {
                    partial[j] = partial[j] + partial[j + width];
                } else {
                    // +0 + x is x, as no partial sum is -0; written as the
                    // add, so that the copy moves whole vectors.
                    partial[j] = 0.0f + partial[j + width];
                    started |= 1u << j;
                }
            }
        }
        const LaneVector sum = (started & 1u) != 0 ? partial[0] : LaneVector{};
        std::memcpy(out[b].data(), &sum, sizeof(sum));
    }
}

} // namespace

void batch_bus_sums_sse2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                         const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_buses(cells, live, buses, crosstalk, out);
}

[[gnu::target("avx2")]] void
batch_bus_sums_avx2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                    const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_buses(cells, live, buses, crosstalk, out);
}

[[gnu::target("avx512f")]] void
batch_bus_sums_avx512(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                      const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_buses(cells, live, buses, crosstalk, out);
}

void batch_bus_sums(WheelKernel kernel, const float* cells,
                    const std::array<std::uint64_t, 2>* live, int buses,
                    const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    switch (kernel) {
    case WheelKernel::Avx512:
        batch_bus_sums_avx512(cells, live, buses, crosstalk, out);
        return;
    case WheelKernel::Avx2:
        batch_bus_sums_avx2(cells, live, buses, crosstalk, out);
        return;
    case WheelKernel::Sse2:
        break;
    }
    batch_bus_sums_sse2(cells, live, buses, crosstalk, out);
}

} // namespace kelvar_dsp::synthesis::tavlin
