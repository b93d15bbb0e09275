#include "kelvar_dsp/effects/filter/filter_slot.hpp"
#include "kelvar_dsp/testing/block_bench.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <benchmark/benchmark.h>

namespace kelvar_dsp::effects::filter {
namespace {

// The rack's resonant lowpass at full mix: one sample at a time (block = 0)
// or in blocks of 64 (block = 1).
void BM_FilterSlot(benchmark::State& state) {
    FilterSlot slot(static_cast<float>(dsp::kBenchRate_hz));
    const FilterSettings settings = FilterSlot::settings_from_frame(testing::full_rack_frame());
    dsp::run_block_bench(state, slot, settings, state.range(0) != 0);
}
BENCHMARK(BM_FilterSlot)->ArgName("block")->Arg(0)->Arg(1);

} // namespace
} // namespace kelvar_dsp::effects::filter
