#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <benchmark/benchmark.h>

namespace kelvar_dsp::effects::eq {
namespace {

// All five bands of the rack's settings at full mix, past their fades: one
// sample at a time (block = 0) or in blocks of 64 (block = 1).
void BM_Equalizer(benchmark::State& state) {
    Equalizer eq(static_cast<float>(dsp::kBenchRate_hz));
    const EqSettings settings = Equalizer::settings_from_frame(testing::full_rack_frame());
    for (int i = 0; i < 1000; ++i) {
        eq.process({0.0f, 0.0f}, settings);
    }
    dsp::run_block_bench(state, eq, settings, state.range(0) != 0);
}
BENCHMARK(BM_Equalizer)->ArgName("block")->Arg(0)->Arg(1);

} // namespace
} // namespace kelvar_dsp::effects::eq
