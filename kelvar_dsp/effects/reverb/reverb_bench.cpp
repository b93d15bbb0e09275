#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

// The settings of the reverb benchmarks below, per algorithm (0 Room,
// 1 Hall, 2 Plate).
ReverbSettings bench_settings(const benchmark::State& state) {
    return {.size = 0.6f,
            .damp = 0.5f,
            .width = 0.8f,
            .mix = 1.0f,
            .algorithm = static_cast<std::uint8_t>(state.range(0))};
}

// The reverb slot on noise at full mix, per algorithm (0 Room,
// 1 Hall, 2 Plate), at 48 kHz.
void BM_ReverbSlot(benchmark::State& state) {
    Reverb reverb(static_cast<float>(kBenchRate_hz));
    const ReverbSettings settings = bench_settings(state);
    reverb.set_predelay(0.02f);
    dsp::Xorshift32 noise{0x2545f491u};
    for (auto _ : state) {
        // Cheap noise in -0.25 .. 0.25, so the input costs next to nothing.
        const float x = static_cast<float>(noise.next() >> 8) * 0x1p-25f - 0.25f;
        const StereoSample out = reverb.process({x, -x}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_ReverbSlot)->ArgName("algorithm")->DenseRange(0, 2);

// The block step in blocks of 64 with the rack's reverb settings, per
// algorithm (0 Room, 1 Hall, 2 Plate), past the fade-in.
void BM_ReverbBlock(benchmark::State& state) {
    constexpr std::size_t kBlock = 64;
    Reverb reverb(static_cast<float>(kBenchRate_hz));
    EffectFrameValues frame = testing::full_rack_frame();
    frame.reverb.algorithm = static_cast<std::uint8_t>(state.range(0));
    const ReverbSettings settings = Reverb::settings_from_frame(frame);
    dsp::Xorshift32 noise{0x2545f491u};
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    const auto fill = [&] {
        for (std::size_t n = 0; n < kBlock; ++n) {
            left[n] = static_cast<float>(noise.next() >> 8) * 0x1p-25f - 0.25f;
            right[n] = -left[n];
        }
    };
    for (int i = 0; i < 100; ++i) {
        fill();
        reverb.process_block(left, right, settings);
    }
    for (auto _ : state) {
        fill();
        reverb.process_block(left, right, settings);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    report_realtime(state, static_cast<double>(kBlock));
}
BENCHMARK(BM_ReverbBlock)->ArgName("algorithm")->DenseRange(0, 2);

// What the editor's echo picture computes: a reverb built at 24 kHz, one
// impulse, 48000 wet steps. One iteration is one whole profile.
void BM_ReverbEchoProfile(benchmark::State& state) {
    constexpr float kPictureRate_hz = 24000.0f;
    constexpr int kSteps = 48000;
    const ReverbSettings settings = bench_settings(state);
    for (auto _ : state) {
        Reverb reverb(kPictureRate_hz);
        reverb.set_predelay(0.0f);
        float peak = 0.0f;
        for (int n = 0; n < kSteps; ++n) {
            const float x = n == 0 ? 1.0f : 0.0f;
            const StereoSample out = reverb.process_wet({x, x}, settings);
            peak = std::max(peak, std::fabs(out.left));
        }
        benchmark::DoNotOptimize(peak);
    }
}
BENCHMARK(BM_ReverbEchoProfile)
    ->ArgName("algorithm")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

// The same profile through the wet block step, 64 samples at a time.
void BM_ReverbEchoProfileBlock(benchmark::State& state) {
    constexpr float kPictureRate_hz = 24000.0f;
    constexpr std::size_t kSteps = 48000;
    constexpr std::size_t kBlock = 64;
    const ReverbSettings settings = bench_settings(state);
    for (auto _ : state) {
        Reverb reverb(kPictureRate_hz);
        reverb.set_predelay(0.0f);
        float peak = 0.0f;
        std::array<float, kBlock> left{};
        std::array<float, kBlock> right{};
        for (std::size_t start = 0; start < kSteps; start += kBlock) {
            left.fill(0.0f);
            right.fill(0.0f);
            if (start == 0) {
                left[0] = 1.0f;
                right[0] = 1.0f;
            }
            reverb.process_wet_block(left, right, settings);
            for (const float y : left) {
                peak = std::max(peak, std::fabs(y));
            }
        }
        benchmark::DoNotOptimize(peak);
    }
}
BENCHMARK(BM_ReverbEchoProfileBlock)
    ->ArgName("algorithm")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvar_dsp::effects
