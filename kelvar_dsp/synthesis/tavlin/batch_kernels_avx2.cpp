// The AVX2 paths of the batch kernels: the wheel bank's batch and crosstalk,
// and the manuals' batch bus sums. Everything after the target pragma is
// compiled for AVX2, so every header is included before it: no inline
// function of a shared header may get an AVX2 body here. Clang has no target
// pragma; its attribute pragma gives every function defined in the region the
// same target.
#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "kelvar_dsp/synthesis/tavlin/bus_batch_lanes.hpp"
#include "kelvar_dsp/synthesis/tavlin/lane_ops_avx2.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_avx2(const WheelTable& table, WheelBatch& batch) {
    compute_batch_lanes<Avx2>(table, batch);
}

void fill_crosstalk_lanes_avx2(const WheelTable& table, WheelBatch& batch) {
    fill_crosstalk_lanes_of<Avx2>(table, batch);
}

void fill_crosstalk_rows_avx2(WheelBatch& batch) {
    fill_crosstalk_rows_of<Avx2>(batch);
}

void batch_bus_sums_avx2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                         const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_bus_batch<Avx2>(cells, live, buses, crosstalk, out);
}

} // namespace kelvar_dsp::synthesis::tavlin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
