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

// Every slot doing its full work: the filter and the EQ as above, the
// distortion soft, a four-voice chorus with drift and tone, the flanger
// with damped feedback, the bucket-brigade delay, the Hall and the rotary
// turning fast, all at full mix.
EffectFrameValues full_rack_frame() {
    EffectFrameValues frame = filter_and_eq_frame();
    frame.dist_drive = 8.0f;
    frame.dist_tone = 0.6f;
    frame.dist_mix = 1.0f;
    frame.dist_low_cut = 60.0f;
    frame.dist_presence = 3.0f;
    frame.dist_xover = 150.0f;
    frame.dist_keep = 0.5f;
    frame.dist_shape = 0;
    frame.chorus_rate = 0.8f;
    frame.chorus_depth = 3.0f;
    frame.chorus_delay = 12.0f;
    frame.chorus_mix = 1.0f;
    frame.chorus_spread = 1.0f;
    frame.chorus_phase = 90.0f;
    frame.chorus_tone = 8000.0f;
    frame.chorus_drift = 0.3f;
    frame.chorus_voices = 4;
    frame.flanger_rate = 0.25f;
    frame.flanger_depth = 2.0f;
    frame.flanger_delay = 3.0f;
    frame.flanger_feedback = 0.5f;
    frame.flanger_mix = 1.0f;
    frame.flanger_phase = 180.0f;
    frame.flanger_damp = 8000.0f;
    frame.delay_time = 0.35f;
    frame.delay_feedback = 0.4f;
    frame.delay_mix = 1.0f;
    frame.delay_low_cut = 80.0f;
    frame.delay_high_cut = 8000.0f;
    frame.delay_type = 3;
    frame.reverb_size = 0.5f;
    frame.reverb_damp = 0.4f;
    frame.reverb_width = 1.0f;
    frame.reverb_mix = 1.0f;
    frame.reverb_type = 1;
    frame.rotary_distance = 0.6f;
    frame.rotary_spread = 120.0f;
    frame.rotary_mix = 1.0f;
    frame.rotary_speed = 2;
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

// The whole rack with every slot on at full mix (kind = 8), or one slot
// alone (kind = its EffectKind) with the same settings, so that the slots'
// costs add up to the rack's.
void BM_EffectRack(benchmark::State& state) {
    const auto kind = state.range(0);
    EffectChain chain(static_cast<float>(kBenchRate_hz));
    EffectSwitches switches{};
    for (int k = 0; k < kEffectKindCount; ++k) {
        switches[k] = kind == kEffectKindCount || kind == k ? 1 : 0;
    }
    chain.apply_switches(switches, {0, 1, 2, 3, 4, 5, 6, 7});
    const EffectFrameValues frame = full_rack_frame();
    const std::array<float, 4096> input = noise();
    std::size_t n = 0;
    // Past the fade-ins, so that every slot runs at full wet.
    for (int i = 0; i < 4800; ++i) {
        const float x = input[n++ & 4095];
        chain.process(x, -x, frame);
    }
    for (auto _ : state) {
        const float x = input[n++ & 4095];
        benchmark::DoNotOptimize(chain.process(x, -x, frame));
    }
    report_realtime(state);
}
BENCHMARK(BM_EffectRack)->ArgName("kind")->DenseRange(0, kEffectKindCount);

} // namespace
} // namespace kelvar_dsp::effects
