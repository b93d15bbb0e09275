/*
 * Measures the per-sample cost of ToneWheelBank::tick, alone for each vintage setting and kernel,
 * and together with reading the crosstalk signals. Both report seconds of audio at kBenchRate_hz
 * rendered per second of CPU time.
 */
#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

#include <benchmark/benchmark.h>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

void BM_ToneWheelTick(benchmark::State& state) {
    ToneWheelBank bank(state.range(0) != 0 ? vintage_on_variation() : vintage_off_variation(),
                       static_cast<float>(kBenchRate_hz));
    // range(1) picks the kernel path; range(0) picks the vintage variation.
    bank.set_kernel(static_cast<WheelKernel>(state.range(1)));
    // Kernels this CPU cannot run end the run with an error instead of executing.
    if (!cpu_runs(bank.kernel())) {
        state.SkipWithError("kernel not supported by this CPU");
        return;
    }
    for (auto _ : state) {
        bank.tick();
        // Keeps the leak value observed, so the tick is not optimised away.
        benchmark::DoNotOptimize(bank.leak());
    }
    report_realtime(state);
}
// Kernels: 0 SSE2, 1 AVX2, 2 AVX-512.
BENCHMARK(BM_ToneWheelTick)->ArgNames({"vintage", "kernel"})->ArgsProduct({{1, 0}, {0, 1, 2}});

void BM_ToneWheelTickWithCrosstalk(benchmark::State& state) {
    // Uses the default kernel. Reading crosstalk_signals each tick fills the lanes and rows once
    // per batch, so their cost is spread over the batch.
    ToneWheelBank bank(vintage_on_variation(), static_cast<float>(kBenchRate_hz));
    for (auto _ : state) {
        bank.tick();
        benchmark::DoNotOptimize(bank.crosstalk_signals().data());
    }
    report_realtime(state);
}
BENCHMARK(BM_ToneWheelTickWithCrosstalk);

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
