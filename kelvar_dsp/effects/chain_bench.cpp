#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;
using testing::filter_and_eq_frame;
using testing::full_rack_frame;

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
            frame.eq.mid_gain_db = -6.0f + 0.001f * static_cast<float>(n & 1023);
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

// The filter and the EQ alone in the default order, in runs of 64 samples
// sharing one frame, as the plug-in hands them over while no setting moves.
void BM_EffectChainRuns(benchmark::State& state) {
    constexpr std::size_t kRun = 64;
    EffectChain chain(static_cast<float>(kBenchRate_hz));
    chain.apply_switches({1, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 6, 2, 3, 4, 7, 5});
    const EffectFrameValues frame = filter_and_eq_frame();
    const std::array<float, 4096> input = noise();
    std::array<float, kRun> left{};
    std::array<float, kRun> right{};
    std::size_t n = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kRun; ++i) {
            left[i] = input[n & 4095];
            right[i] = -input[n++ & 4095];
        }
        chain.process_run(left, right, frame);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, static_cast<double>(kRun));
}
BENCHMARK(BM_EffectChainRuns);

// The same rack in runs sharing one frame, as the plug-in hands them over:
// 64 samples while no setting moves (each running slot takes a run in one
// block step), 1 while a setting glides and every sample has its own frame.
// Realtime factor per sample.
void BM_EffectRackRuns(benchmark::State& state) {
    constexpr std::size_t kLongest = 64;
    const auto kind = state.range(0);
    const auto run = static_cast<std::size_t>(state.range(1));
    EffectChain chain(static_cast<float>(kBenchRate_hz));
    EffectSwitches switches{};
    for (int k = 0; k < kEffectKindCount; ++k) {
        switches[k] = kind == kEffectKindCount || kind == k ? 1 : 0;
    }
    chain.apply_switches(switches, {0, 1, 2, 3, 4, 5, 6, 7});
    const EffectFrameValues frame = full_rack_frame();
    const std::array<float, 4096> input = noise();
    std::array<float, kLongest> left{};
    std::array<float, kLongest> right{};
    const std::span<float> run_left(left.data(), run);
    const std::span<float> run_right(right.data(), run);
    std::size_t n = 0;
    const auto fill = [&] {
        for (std::size_t i = 0; i < run; ++i) {
            left[i] = input[n & 4095];
            right[i] = -input[n++ & 4095];
        }
    };
    while (n < 4800) {
        fill();
        chain.process_run(run_left, run_right, frame);
    }
    for (auto _ : state) {
        fill();
        chain.process_run(run_left, run_right, frame);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, static_cast<double>(run));
}
BENCHMARK(BM_EffectRackRuns)
    ->ArgNames({"kind", "run"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kEffectKindCount, 1), {64, 8, 1}});

} // namespace
} // namespace kelvar_dsp::effects
