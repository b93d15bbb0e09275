#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/delay/delay_effect.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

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

// The rack's settings with the type from the first argument (3 is the
// rack's BBD), over 64 samples at a time: one sample at a time (block = 0)
// or in one block step (block = 1).
void BM_DelayBlock(benchmark::State& state) {
    DelayEffect delay(static_cast<float>(kBenchRate_hz), 2.5f);
    DelaySettings settings = DelayEffect::settings_from_frame(testing::full_rack_frame());
    settings.type = static_cast<DelayType>(state.range(0));
    dsp::run_block_bench(state, delay, settings, state.range(1) != 0);
}
BENCHMARK(BM_DelayBlock)->ArgNames({"type", "block"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

} // namespace
} // namespace kelvar_dsp::effects
