#pragma once

// For benchmarks only: it needs Google Benchmark.

#include "kelvar_dsp/dsp/realtime_counter.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>

namespace kelvar_dsp::dsp {

// The block length the effects' block benchmarks run.
inline constexpr std::size_t kBenchBlock = 64;

// Runs an effect over the same 64 samples of noise in both channels each
// iteration, in place: through its block step (`by_block`) or its
// one-sample step, so that the two compare directly. The effect needs
// `process(StereoSample, settings)` and `process_block(left, right,
// settings)`. Reports the realtime factor.
template <typename Effect, typename Settings>
void run_block_bench(benchmark::State& state, Effect& effect, const Settings& settings,
                     bool by_block) {
    std::array<float, kBenchBlock> input{};
    std::uint32_t random = 0x2545F491u;
    for (float& v : input) {
        random = random * 1664525u + 1013904223u;
        v = static_cast<float>(random >> 8) / 16777216.0f - 0.5f;
    }
    std::array<float, kBenchBlock> left{};
    std::array<float, kBenchBlock> right{};
    for (auto _ : state) {
        left = input;
        right = input;
        if (by_block) {
            effect.process_block(left, right, settings);
        } else {
            for (std::size_t n = 0; n < kBenchBlock; ++n) {
                const auto y = effect.process({left[n], right[n]}, settings);
                left[n] = y.left;
                right[n] = y.right;
            }
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    report_realtime(state, static_cast<double>(kBenchBlock));
}

} // namespace kelvar_dsp::dsp
