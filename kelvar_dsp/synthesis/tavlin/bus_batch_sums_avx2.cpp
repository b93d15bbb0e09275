// The AVX2 path of the manuals' batch bus sums. Everything after the target
// pragma is compiled for AVX2, so every header is included before it: no
// inline function of a shared header may get an AVX2 body here. Clang has no
// target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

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

namespace kelvar_dsp::synthesis::tavlin {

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
