#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/chain.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

// A resonant lowpass and all five EQ bands, both at full mix.
EffectFrameValues filter_and_eq_frame() {
    EffectFrameValues frame;
    frame.fxfilter_mode = 0;
    frame.fxfilter_cutoff = 1200.0f;
    frame.fxfilter_res = 0.4f;
    frame.fxfilter_mix = 1.0f;
    frame.eq_low_cut = 60.0f;
    frame.eq_low_freq = 150.0f;
    frame.eq_low_gain = 4.0f;
    frame.eq_mid_freq = 1500.0f;
    frame.eq_mid_gain = -6.0f;
    frame.eq_mid_q = 1.5f;
    frame.eq_high_freq = 6000.0f;
    frame.eq_high_gain = 3.0f;
    frame.eq_high_cut = 14000.0f;
    frame.eq_mix = 1.0f;
    return frame;
}

std::array<float, 4096> noise() {
    std::array<float, 4096> x{};
    std::uint32_t state = 0x2545F491u;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

// One stereo sample through the rack in the default order: every slot off
// (slots = 0), or the filter and the EQ on (slots = 1), with the EQ's mid
// gain moving every sample as under automation (moving = 1: every band
// redesigned each sample).
void BM_EffectChain(benchmark::State& state) {
    const bool filter_and_eq = state.range(0) != 0;
    const bool moving = state.range(1) != 0;
    EffectChain chain(static_cast<float>(kBenchRate_hz));
    const EffectSwitches switches =
        filter_and_eq ? EffectSwitches{1, 0, 0, 0, 0, 0, 1, 0} : EffectSwitches{};
    chain.apply_switches(switches, {0, 1, 6, 2, 3, 4, 7, 5});
    EffectFrameValues frame = filter_and_eq_frame();
    const std::array<float, 4096> input = noise();
    std::size_t n = 0;
    for (auto _ : state) {
        if (moving) {
            frame.eq_mid_gain = -6.0f + 0.001f * static_cast<float>(n & 1023);
        }
        const float x = input[n++ & 4095];
        benchmark::DoNotOptimize(chain.process(x, -x, frame));
    }
    report_realtime(state);
}
BENCHMARK(BM_EffectChain)
    ->ArgNames({"filter_eq", "moving"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1});

} // namespace
} // namespace kelvar_dsp::effects
