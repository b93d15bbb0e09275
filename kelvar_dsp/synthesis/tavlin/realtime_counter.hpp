#pragma once

#include <benchmark/benchmark.h>

namespace kelvar_dsp::synthesis::tavlin {

// Benchmarks of per-sample steps report "realtime_x": seconds of audio at
// this rate rendered per second of CPU time (shown as a rate, "/s").
inline constexpr double kBenchRate_hz = 48000.0;

inline void report_realtime(benchmark::State& state) {
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / kBenchRate_hz, benchmark::Counter::kIsRate);
}

} // namespace kelvar_dsp::synthesis::tavlin
