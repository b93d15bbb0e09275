/*
 * Holds the SSE2 instances of the shared lane kernels and chooses an instruction-set path at run
 * time. cpu_runs asks the CPU about AVX-512F and AVX2, best_wheel_kernel tries the widest path
 * first, and the dispatchers send each call to the chosen path, with SSE2 as the fallback.
 */
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include "kelvar_dsp/synthesis/tavlin/lane_ops_sse2.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_sse2(const WheelTable& table, WheelBatch& batch) {
    compute_batch_lanes<Sse2>(table, batch);
}

void fill_crosstalk_lanes_sse2(const WheelTable& table, WheelBatch& batch) {
    fill_crosstalk_lanes_of<Sse2>(table, batch);
}

void fill_crosstalk_rows_sse2(WheelBatch& batch) {
    fill_crosstalk_rows_of<Sse2>(batch);
}

// SSE2 is not checked, because every x86-64 CPU has it. Sse2, and any value outside the switch,
// falls through to true.
bool cpu_runs(WheelKernel kernel) {
    switch (kernel) {
    case WheelKernel::Avx512:
        return __builtin_cpu_supports("avx512f");
    case WheelKernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case WheelKernel::Sse2:
        break;
    }
    return true;
}

// Checked widest first, so a CPU that has both AVX-512F and AVX2 gets Avx512.
WheelKernel best_wheel_kernel() {
    if (cpu_runs(WheelKernel::Avx512)) {
        return WheelKernel::Avx512;
    }
    if (cpu_runs(WheelKernel::Avx2)) {
        return WheelKernel::Avx2;
    }
    return WheelKernel::Sse2;
}

// Any kernel other than Avx512 or Avx2 falls through to the SSE2 path.
void compute_wheel_batch(WheelKernel kernel, const WheelTable& table, WheelBatch& batch) {
    switch (kernel) {
    case WheelKernel::Avx512:
        compute_wheel_batch_avx512(table, batch);
        return;
    case WheelKernel::Avx2:
        compute_wheel_batch_avx2(table, batch);
        return;
    case WheelKernel::Sse2:
        break;
    }
    compute_wheel_batch_sse2(table, batch);
}

// Neither gains from 16 lanes; the AVX-512 path uses AVX2.
void fill_crosstalk_lanes(WheelKernel kernel, const WheelTable& table, WheelBatch& batch) {
    if (kernel == WheelKernel::Sse2) {
        fill_crosstalk_lanes_sse2(table, batch);
    } else {
        fill_crosstalk_lanes_avx2(table, batch);
    }
}

void fill_crosstalk_rows(WheelKernel kernel, WheelBatch& batch) {
    if (kernel == WheelKernel::Sse2) {
        fill_crosstalk_rows_sse2(batch);
    } else {
        fill_crosstalk_rows_avx2(batch);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
