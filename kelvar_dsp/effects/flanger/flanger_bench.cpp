#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/effects/testing_rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

void BM_Flanger(benchmark::State& state) {
    Flanger flanger(static_cast<float>(kBenchRate_hz));
    const FlangerSettings settings{.rate_hz = 0.25f,
                                   .depth_ms = 2.0f,
                                   .delay_ms = 3.0f,
                                   .feedback = 0.5f,
                                   .mix = 0.5f,
                                   .phase_deg = 180.0f,
                                   .damp_hz = 6000.0f,
                                   .shape = 0};
    float input = 0.25f;
    for (auto _ : state) {
        input = -input;
        const StereoSample out = flanger.process({input, input}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_Flanger);

// Blocks of 64 samples with the rack's settings (damped feedback).
void BM_FlangerBlock(benchmark::State& state) {
    constexpr std::size_t kBlock = 64;
    Flanger flanger(static_cast<float>(kBenchRate_hz));
    const FlangerSettings settings = FlangerSettings::from_frame(testing::full_rack_frame());
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    float input = 0.25f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            input = -input;
            left[i] = input;
            right[i] = 0.5f * input;
        }
        flanger.process_block(left, right, settings);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_FlangerBlock);

} // namespace
} // namespace kelvar_dsp::effects
