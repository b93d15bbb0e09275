#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/chorus/chorus.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <benchmark/benchmark.h>
#include <cmath>

namespace kelvar_dsp::effects {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

// Voices from the argument, drift and tone on: the dearest setting.
void BM_Chorus(benchmark::State& state) {
    Chorus chorus(static_cast<float>(kBenchRate_hz));
    const ChorusSettings settings{.rate_hz = 0.6f,
                                  .depth_ms = 4.0f,
                                  .delay_ms = 12.0f,
                                  .mix = 0.5f,
                                  .spread = 1.0f,
                                  .phase_deg = 90.0f,
                                  .tone_hz = 8000.0f,
                                  .drift = 0.3f,
                                  .voices = static_cast<std::uint8_t>(state.range(0)),
                                  .shape = 0};
    float input = 0.25f;
    for (auto _ : state) {
        input = -input;
        const StereoSample out = chorus.process({input, input}, settings);
        benchmark::DoNotOptimize(out);
    }
    report_realtime(state);
}
BENCHMARK(BM_Chorus)->ArgName("voices")->Arg(4)->Arg(2)->Arg(1);

// The rack's settings (four voices, drift and tone) past the fade-ins, one sample at a
// time (block = 0) or in blocks of 64 (block = 1).
void BM_ChorusBlock(benchmark::State& state) {
    Chorus chorus(static_cast<float>(kBenchRate_hz));
    const ChorusSettings settings = Chorus::settings_from_frame(testing::full_rack_frame());
    for (int i = 0; i < 4800; ++i) {
        chorus.process({0.0f, 0.0f}, settings);
    }
    dsp::run_block_bench(state, chorus, settings, state.range(0) != 0);
}
BENCHMARK(BM_ChorusBlock)->ArgName("block")->Arg(1)->Arg(0);

} // namespace
} // namespace kelvar_dsp::effects
