#pragma once

#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

struct ToneWheelBank;

// Instruction-set paths of the wheel bank's batch kernels. All give
// bit-identical results; SSE2 runs on every x86-64 CPU.
enum class WheelKernel : std::uint8_t { Sse2, Avx2, Avx512 };

// The widest path this CPU runs.
WheelKernel best_wheel_kernel();
bool cpu_runs(WheelKernel kernel);

// Computes batch_output and batch_leak for the kBatch samples after
// batch_phase, with the bank's kernel.
void compute_wheel_batch(ToneWheelBank& bank);

// Fills crosstalk_lanes from batch_output: each wheel's signal plus its
// partner's leak, wheel by wheel.
void fill_crosstalk_lanes(ToneWheelBank& bank);
// Fills crosstalk_rows, the same signals by sample, from crosstalk_lanes.
void fill_crosstalk_rows(ToneWheelBank& bank);

// The paths themselves; each may only run when cpu_runs() says so.
void compute_wheel_batch_sse2(ToneWheelBank& bank);
void compute_wheel_batch_avx2(ToneWheelBank& bank);
void compute_wheel_batch_avx512(ToneWheelBank& bank);
void fill_crosstalk_lanes_sse2(ToneWheelBank& bank);
void fill_crosstalk_lanes_avx2(ToneWheelBank& bank);
void fill_crosstalk_rows_sse2(ToneWheelBank& bank);
void fill_crosstalk_rows_avx2(ToneWheelBank& bank);

} // namespace kelvar_dsp::synthesis::tavlin
