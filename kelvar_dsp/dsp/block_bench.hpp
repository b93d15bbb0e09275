#pragma once

// For benchmarks only: it needs Google Benchmark.

#include "kelvar_dsp/dsp/realtime_counter.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>

namespace kelvar_dsp::dsp {

// An effect's block step over blocks of 64 samples of an alternating input
// with constant settings, reported per sample.
template <typename Effect, typename Settings>
void run_block_bench(benchmark::State& state, Effect& effect, const Settings& settings) {
    constexpr std::size_t kBlock = 64;
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    float input = 0.25f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            input = -input;
            left[i] = input;
            right[i] = 0.5f * input;
        }
        effect.process_block(left, right, settings);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, kBlock);
}

} // namespace kelvar_dsp::dsp
