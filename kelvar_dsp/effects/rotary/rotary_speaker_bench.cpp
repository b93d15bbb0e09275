#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::rotary {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

constexpr float kRate_hz = static_cast<float>(kBenchRate_hz);
constexpr int kSignalLength = 4096;

constexpr int kBlockLength = 64;

std::array<float, kSignalLength> test_signal() {
    std::array<float, kSignalLength> signal{};
    for (int n = 0; n < kSignalLength; ++n) {
        const float w =
            2.0f * std::numbers::pi_v<float> * 220.0f * static_cast<float>(n) / kRate_hz;
        signal[n] = 0.3f * std::sin(w) + 0.15f * std::sin(2.0f * w) + 0.1f * std::sin(8.0f * w);
    }
    return signal;
}

// The rotary slot turning fast, one stereo sample per iteration.
void BM_RotarySlotFast(benchmark::State& state) {
    const std::array<float, kSignalLength> signal = test_signal();
    RotarySpeaker speaker(kRate_hz);
    const RotarySettings settings{.speed = static_cast<std::uint8_t>(RotarySpeed::Fast)};
    int n = 0;
    for (auto _ : state) {
        const float x = signal[n];
        n = (n + 1) & (kSignalLength - 1);
        const StereoSample out = speaker.process({x, 0.5f * x}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_RotarySlotFast);

// The rack's rotary settings in blocks of 64 samples, as the chain runs a
// slot over a stretch of unchanged frames, with the rotors turning at speed;
// the argument names the geometry kernel (0 SSE2, 1 AVX2).
void BM_RotaryBlockFast(benchmark::State& state) {
    const auto kernel = static_cast<GeometryKernel>(state.range(0));
    if (!cpu_runs(kernel)) {
        state.SkipWithError("the CPU lacks this kernel");
        return;
    }
    const std::array<float, kSignalLength> signal = test_signal();
    RotarySpeaker speaker(kRate_hz, kernel);
    const RotarySettings settings = RotarySpeaker::settings_from_frame(testing::full_rack_frame());
    std::array<float, kBlockLength> left{};
    std::array<float, kBlockLength> right{};
    // Turning at speed: the drum takes over a minute to settle from rest.
    for (int block = 0; block < 100 * static_cast<int>(kRate_hz) / kBlockLength; ++block) {
        left.fill(0.0f);
        right.fill(0.0f);
        speaker.process_block(left, right, settings);
    }
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < kBlockLength; ++k) {
            left[k] = signal[n + k];
            right[k] = 0.5f * signal[n + k];
        }
        n = (n + kBlockLength) & (kSignalLength - 1);
        speaker.process_block(left, right, settings);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    report_realtime(state, kBlockLength);
}
BENCHMARK(BM_RotaryBlockFast)->Arg(0)->Arg(1);

} // namespace
} // namespace kelvar_dsp::effects::rotary
