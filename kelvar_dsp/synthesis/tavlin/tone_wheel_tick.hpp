#pragma once

#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

struct WheelTable;
struct WheelBatch;

// Instruction-set paths of the wheel bank's batch kernels. All give
// bit-identical results; SSE2 runs on every x86-64 CPU.
enum class WheelKernel : std::uint8_t { Sse2, Avx2, Avx512 };

// The widest path this CPU runs.
WheelKernel best_wheel_kernel();
bool cpu_runs(WheelKernel kernel);

// Computes the batch's output and leak for the samples after its start
// phases, with the instruction set `kernel`.
void compute_wheel_batch(WheelKernel kernel, const WheelTable& table, WheelBatch& batch);

// Fills the batch's crosstalk lanes from its output: each wheel's signal
// plus its partner's leak, wheel by wheel.
void fill_crosstalk_lanes(WheelKernel kernel, const WheelTable& table, WheelBatch& batch);
// Fills the crosstalk rows, the same signals by sample, from the lanes.
void fill_crosstalk_rows(WheelKernel kernel, WheelBatch& batch);

// The paths themselves; each may only run when cpu_runs() says so.
void compute_wheel_batch_sse2(const WheelTable& table, WheelBatch& batch);
void compute_wheel_batch_avx2(const WheelTable& table, WheelBatch& batch);
void compute_wheel_batch_avx512(const WheelTable& table, WheelBatch& batch);
void fill_crosstalk_lanes_sse2(const WheelTable& table, WheelBatch& batch);
void fill_crosstalk_lanes_avx2(const WheelTable& table, WheelBatch& batch);
void fill_crosstalk_rows_sse2(WheelBatch& batch);
void fill_crosstalk_rows_avx2(WheelBatch& batch);

} // namespace kelvar_dsp::synthesis::tavlin
