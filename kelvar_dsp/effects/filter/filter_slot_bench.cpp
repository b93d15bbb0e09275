#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/effects/filter/filter_slot.hpp"
#include "kelvar_dsp/effects/testing_rack_frames.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace kelvar_dsp::effects::filter {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

constexpr std::size_t kBlock = 64;

// The rack's resonant lowpass at full mix: one sample at a time (block = 0)
// or in blocks of 64 (block = 1).
void BM_FilterSlot(benchmark::State& state) {
    const bool by_block = state.range(0) != 0;
    FilterSlot slot(static_cast<float>(kBenchRate_hz));
    const FilterSettings settings = FilterSettings::from_frame(testing::full_rack_frame());
    std::array<float, kBlock> input{};
    std::uint32_t random = 0x2545F491u;
    for (float& v : input) {
        random = random * 1664525u + 1013904223u;
        v = static_cast<float>(random >> 8) / 16777216.0f - 0.5f;
    }
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    for (auto _ : state) {
        left = input;
        right = input;
        if (by_block) {
            slot.process_block(left, right, settings);
        } else {
            for (std::size_t n = 0; n < kBlock; ++n) {
                const StereoSample y = slot.process({left[n], right[n]}, settings);
                left[n] = y.left;
                right[n] = y.right;
            }
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_FilterSlot)->ArgName("block")->Arg(0)->Arg(1);

} // namespace
} // namespace kelvar_dsp::effects::filter
