#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::distortion {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

constexpr float kRate_hz = static_cast<float>(kBenchRate_hz);
constexpr int kSignalLength = 4096;

// An organ-like test signal: three partials at a moderate level.
std::array<float, kSignalLength> organ_signal() {
    std::array<float, kSignalLength> signal{};
    for (int n = 0; n < kSignalLength; ++n) {
        const float t = static_cast<float>(n) / kRate_hz;
        const float w = 2.0f * std::numbers::pi_v<float> * 220.0f * t;
        signal[n] = 0.3f * std::sin(w) + 0.15f * std::sin(2.0f * w) + 0.1f * std::sin(3.0f * w);
    }
    return signal;
}

// The slot: one distortion per channel, one stereo sample per iteration.
void BM_DistortionSlot(benchmark::State& state) {
    const DistortionSettings settings{.drive = 8.0f,
                                      .tone = 0.6f,
                                      .mix = 1.0f,
                                      .low_cut_hz = 60.0f,
                                      .presence_db = 3.0f,
                                      .crossover_hz = 150.0f,
                                      .keep = 0.5f,
                                      .shape = static_cast<std::uint8_t>(state.range(0))};
    const std::array<float, kSignalLength> signal = organ_signal();
    Distortion slot(kRate_hz);
    int n = 0;
    for (auto _ : state) {
        const float x = signal[n];
        n = (n + 1) & (kSignalLength - 1);
        const StereoSample out = slot.process({x, -x}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_DistortionSlot)->ArgName("shape")->Arg(0)->Arg(1)->Arg(2);

// The slot with the full rack's settings (the shape given) over blocks of
// 64 samples: one sample at a time (block = 0) or by its block step (block = 1).
void BM_DistortionSlotBlock(benchmark::State& state) {
    EffectFrameValues frame = testing::full_rack_frame();
    frame.distortion.shape = static_cast<std::uint8_t>(state.range(0));
    Distortion slot(kRate_hz);
    dsp::run_block_bench(state, slot, Distortion::settings_from_frame(frame), state.range(1) != 0);
}
BENCHMARK(BM_DistortionSlotBlock)->ArgNames({"shape", "block"})->ArgsProduct({{0, 1, 2}, {0, 1}});

// The soft shape's block step with the full rack's settings on each kernel
// the processor runs (0 SSE2, 1 AVX2, 2 AVX-512).
void BM_DistortionKernelBlock(benchmark::State& state) {
    const auto kernel = static_cast<DistortionKernel>(state.range(0));
    if (!cpu_runs(kernel)) {
        state.SkipWithError("kernel not supported here");
        return;
    }
    Distortion slot(kRate_hz, kernel);
    dsp::run_block_bench(state, slot, Distortion::settings_from_frame(testing::full_rack_frame()),
                         true);
}
BENCHMARK(BM_DistortionKernelBlock)->ArgName("kernel")->DenseRange(0, 2);

} // namespace
} // namespace kelvar_dsp::effects::distortion
