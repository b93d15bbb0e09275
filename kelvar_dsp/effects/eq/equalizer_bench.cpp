#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/effects/testing_rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace kelvar_dsp::effects::eq {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

constexpr std::size_t kBlock = 64;

std::array<float, kBlock> noise_block(std::uint32_t& state) {
    std::array<float, kBlock> x{};
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

// All five bands of the rack's settings, past their fades: one sample at a
// time (block = 0) or in blocks of 64 (block = 1).
void BM_Equalizer(benchmark::State& state) {
    const bool by_block = state.range(0) != 0;
    Equalizer eq(static_cast<float>(kBenchRate_hz));
    const EqSettings settings = EqSettings::from_frame(testing::full_rack_frame());
    std::uint32_t random = 0x2545F491u;
    const std::array<float, kBlock> input = noise_block(random);
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    for (int i = 0; i < 100; ++i) {
        left = input;
        right = input;
        eq.process_block(left, right, settings);
    }
    for (auto _ : state) {
        left = input;
        right = input;
        if (by_block) {
            eq.process_block(left, right, settings);
        } else {
            for (std::size_t n = 0; n < kBlock; ++n) {
                const StereoSample y = eq.process({left[n], right[n]}, settings);
                left[n] = y.left;
                right[n] = y.right;
            }
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_Equalizer)->ArgName("block")->Arg(0)->Arg(1);

} // namespace
} // namespace kelvar_dsp::effects::eq
