#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/delay/delay_effect.hpp"
#include "kelvar_dsp/effects/testing_rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

// Type from the argument (0 Digital, 1 Ping-Pong, 2 Tape, 3 BBD), both cuts
// on.
void BM_Delay(benchmark::State& state) {
    DelayEffect delay(static_cast<float>(kBenchRate_hz), 2.5f);
    const DelaySettings settings{.time_s = 0.35f,
                                 .feedback = 0.5f,
                                 .mix = 0.5f,
                                 .low_cut_hz = 120.0f,
                                 .high_cut_hz = 6000.0f,
                                 .type = static_cast<DelayType>(state.range(0))};
    float input = 0.25f;
    for (auto _ : state) {
        input = -input;
        const StereoSample out = delay.process({input, input}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_Delay)->ArgName("type")->DenseRange(0, 3);

// Blocks of 64 samples with the rack's settings, the type from the argument
// (3 is the rack's BBD).
void BM_DelayBlock(benchmark::State& state) {
    constexpr std::size_t kBlock = 64;
    DelayEffect delay(static_cast<float>(kBenchRate_hz), 2.5f);
    DelaySettings settings = DelaySettings::from_frame(testing::full_rack_frame());
    settings.type = static_cast<DelayType>(state.range(0));
    std::array<float, kBlock> input{};
    for (std::size_t k = 0; k < kBlock; ++k) {
        input[k] = k % 2 == 0 ? -0.25f : 0.25f;
    }
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    for (auto _ : state) {
        left = input;
        right = input;
        delay.process_block(left, right, settings);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_DelayBlock)->ArgName("type")->DenseRange(0, 3);

} // namespace
} // namespace kelvar_dsp::effects
