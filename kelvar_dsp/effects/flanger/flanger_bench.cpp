#include "kelvar_dsp/dsp/block_bench.hpp"
#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/effects/testing_rack_frames.hpp"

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
        input = -input;
        const StereoSample out = flanger.process({input, input}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_Flanger);

// Blocks of 64 samples with the rack's settings (damped feedback).
void BM_FlangerBlock(benchmark::State& state) {
    Flanger flanger(static_cast<float>(kBenchRate_hz));
    dsp::run_block_bench(state, flanger, FlangerSettings::from_frame(testing::full_rack_frame()));
}
BENCHMARK(BM_FlangerBlock);

} // namespace
} // namespace kelvar_dsp::effects
