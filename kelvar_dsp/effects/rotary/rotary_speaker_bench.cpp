#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"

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

// The rotary slot turning fast, one stereo sample per iteration.
void BM_RotarySlotFast(benchmark::State& state) {
    std::array<float, kSignalLength> signal{};
    for (int n = 0; n < kSignalLength; ++n) {
        const float w =
            2.0f * std::numbers::pi_v<float> * 220.0f * static_cast<float>(n) / kRate_hz;
        signal[n] = 0.3f * std::sin(w) + 0.15f * std::sin(2.0f * w) + 0.1f * std::sin(8.0f * w);
    }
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

} // namespace
} // namespace kelvar_dsp::effects::rotary
