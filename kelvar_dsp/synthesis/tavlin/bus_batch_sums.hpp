#pragma once

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Bus values of a manual for every sample of a wheel batch, one lane per
// sample.
using BusLanes = BatchLanes;

// While no contact moves, a manual's cells stay the same for a whole wheel
// batch, so its buses can be summed for all the batch's samples at once
// from the wheel-major crosstalk lanes, visiting only the live cells.
//
// out[b][s] has the same bits as weighted_bus_sums gives for sample s: each
// live cell w adds cells[b * 96 + w] x crosstalk[w][s] to the partial sum of
// its slot class w mod 16, in wheel order, and the 16 partial sums are
// reduced in the same fixed order (classes j and j + 8, then j and j + 4,
// j and j + 2, j and j + 1). A partial sum starts at +0 and is never -0, so
// leaving out cells of 0 and classes without a cell changes no value.
// `live[b]` has one bit per wheel slot of bus b whose cell is not 0 (slots
// 0..63 in the first word).
void batch_bus_sums(WheelKernel kernel, const float* cells,
                    const std::array<std::uint64_t, 2>* live, int buses,
                    const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out);

// The same for each instruction set; each may only run when cpu_runs() says
// so.
void batch_bus_sums_sse2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                         const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out);
void batch_bus_sums_avx2(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                         const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out);
void batch_bus_sums_avx512(const float* cells, const std::array<std::uint64_t, 2>* live, int buses,
                           const std::array<BusLanes, kWheelSlots>& crosstalk, BusLanes* out);

} // namespace kelvar_dsp::synthesis::tavlin
