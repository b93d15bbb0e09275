#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include "kelvar_dsp/synthesis/tavlin/lane_ops_sse2.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

#include <immintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_sse2(ToneWheelBank& bank) {
    compute_batch_lanes<Sse2>(bank);
}

void fill_crosstalk_lanes_sse2(ToneWheelBank& bank) {
    fill_crosstalk_lanes_of<Sse2>(bank);
}

void fill_crosstalk_rows_sse2(ToneWheelBank& bank) {
    fill_crosstalk_rows_of<Sse2>(bank);
}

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

WheelKernel best_wheel_kernel() {
    if (cpu_runs(WheelKernel::Avx512)) {
        return WheelKernel::Avx512;
    }
    if (cpu_runs(WheelKernel::Avx2)) {
        return WheelKernel::Avx2;
    }
    return WheelKernel::Sse2;
}

void compute_wheel_batch(ToneWheelBank& bank) {
    switch (bank.kernel) {
    case WheelKernel::Avx512:
        compute_wheel_batch_avx512(bank);
        return;
    case WheelKernel::Avx2:
        compute_wheel_batch_avx2(bank);
        return;
    case WheelKernel::Sse2:
        break;
    }
    compute_wheel_batch_sse2(bank);
}

// Neither gains from 16 lanes; the AVX-512 path uses AVX2.
void fill_crosstalk_lanes(ToneWheelBank& bank) {
    if (bank.kernel == WheelKernel::Sse2) {
        fill_crosstalk_lanes_sse2(bank);
    } else {
        fill_crosstalk_lanes_avx2(bank);
    }
}

void fill_crosstalk_rows(ToneWheelBank& bank) {
    if (bank.kernel == WheelKernel::Sse2) {
        fill_crosstalk_rows_sse2(bank);
    } else {
        fill_crosstalk_rows_avx2(bank);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
