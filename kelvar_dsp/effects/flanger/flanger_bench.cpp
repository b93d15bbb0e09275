/*
 * Times the flanger's step. The first benchmark uses fixed settings whose damping sits below 20000
 * Hz with shape 0, so it runs the damped sine path one sample per iteration. The second uses the
 * rack frame's flanger settings, either per sample or in blocks, as its argument picks.
 */
#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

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
        // Flipping the sign on each iteration keeps a changing signal moving through the line and
        // the loop.
        input = -input;
        const StereoSample out = flanger.process({input, input}, settings);
        // Keeps the output from being optimised away.
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_Flanger);

// The rack's settings (damped feedback) past the fade-ins, one sample at a
// time (block = 0) or in blocks of 64 (block = 1).
void BM_FlangerBlock(benchmark::State& state) {
    Flanger flanger(static_cast<float>(kBenchRate_hz));
    const FlangerSettings settings = Flanger::settings_from_frame(testing::full_rack_frame());
    // The 4800 silent samples run before the timed part starts.
    for (int i = 0; i < 4800; ++i) {
        flanger.process({0.0f, 0.0f}, settings);
    }
    dsp::run_block_bench(state, flanger, settings, state.range(0) != 0);
}
BENCHMARK(BM_FlangerBlock)->ArgName("block")->Arg(1)->Arg(0);

} // namespace
} // namespace kelvar_dsp::effects
