#pragma once

// For benchmarks only: it needs Google Benchmark.

#include <benchmark/benchmark.h>

namespace kelvar_dsp::dsp {

// Benchmarks of the sound report "realtime_x": seconds of audio at this rate
// rendered per second of CPU time (shown as a rate, "/s").
inline constexpr double kBenchRate_hz = 48000.0;

// `samples_per_iteration`: how many samples one iteration of the benchmark
// renders (1 for a per-sample step, the block length for a block).
inline void report_realtime(benchmark::State& state, double samples_per_iteration = 1.0) {
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                          samples_per_iteration / kBenchRate_hz,
                                                      benchmark::Counter::kIsRate);
}

} // namespace kelvar_dsp::dsp
