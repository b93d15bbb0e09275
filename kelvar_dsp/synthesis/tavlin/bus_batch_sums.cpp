/*
 * Builds the SSE2 instance of sum_bus_batch and the dispatcher that picks a path. The AVX2 and
 * AVX-512 instances are built in their own units, compiled for those instruction sets. All paths
 * share one template, so each gives the same bits.
 */
#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"

#include "kelvar_dsp/synthesis/tavlin/bus_batch_lanes.hpp"
#include "kelvar_dsp/synthesis/tavlin/lane_ops_sse2.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void batch_bus_sums_sse2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                         const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_bus_batch<Sse2>(cells, live, buses, crosstalk, out);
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
    // Sse2, and any value the switch does not name, takes the SSE2 path.
    batch_bus_sums_sse2(cells, live, buses, crosstalk, out);
}

} // namespace kelvar_dsp::synthesis::tavlin
