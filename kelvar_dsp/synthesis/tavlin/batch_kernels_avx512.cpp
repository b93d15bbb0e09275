// The AVX-512 paths of the batch kernels: the wheel bank's batch and the
// manuals' batch bus sums (the crosstalk gains nothing from 16 lanes and
// takes the AVX2 path). Everything after the target pragma is compiled for
// AVX-512, so every header is included before it: no inline function of a
// shared header may get an AVX-512 body here. Clang has no target pragma; its
// attribute pragma gives every function defined in the region the same
// target.
#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC's own AVX-512 intrinsics start from an undefined register, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kelvar_dsp/synthesis/tavlin/bus_batch_lanes.hpp"
#include "kelvar_dsp/synthesis/tavlin/lane_ops_avx512.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_avx512(const WheelTable& table, WheelBatch& batch) {
    compute_batch_lanes<Avx512>(table, batch);
}

void batch_bus_sums_avx512(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                           const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out) {
    sum_bus_batch<Avx512>(cells, live, buses, crosstalk, out);
}

} // namespace kelvar_dsp::synthesis::tavlin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
