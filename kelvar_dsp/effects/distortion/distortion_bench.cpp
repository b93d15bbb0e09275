#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"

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
    DistortionSlot slot(kRate_hz);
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

} // namespace
} // namespace kelvar_dsp::effects::distortion
