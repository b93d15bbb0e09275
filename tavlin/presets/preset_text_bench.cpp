/*
 * Measures reading and writing one factory sound's preset text. It also reads the same text padded
 * with about 10 MB of unknown keys, to show how reading scales with lines no reader asks for.
 */
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_text.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace tavlin::presets {
namespace {

// A paste of a sound as copy writes it.
void BM_ReadPresetText(benchmark::State& state) {
    // The text is built once, outside the timed loop, so only reading is measured.
    const std::string text = write_preset_text(FactoryPreset::record(40));
    for (auto _ : state) {
        auto record = read_preset_text(text);
        // DoNotOptimize keeps the result alive, so the read cannot be dropped as unused.
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadPresetText);

// A sound followed by 10 MB of keys no reader asks for.
void BM_ReadPresetTextWithTenMegabytesOfUnknownKeys(benchmark::State& state) {
    std::string text = write_preset_text(FactoryPreset::record(40));
    // Numbered keys are appended until the text reaches 10 MiB, so every key is distinct.
    for (std::size_t n = 0; text.size() < 10 * 1024 * 1024; ++n) {
        text += "unknown" + std::to_string(n) + " = " + std::to_string(n) + "\n";
    }
    for (auto _ : state) {
        auto record = read_preset_text(text);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadPresetTextWithTenMegabytesOfUnknownKeys)->Unit(benchmark::kMillisecond);

void BM_WritePresetText(benchmark::State& state) {
    const auto record = FactoryPreset::record(40);
    for (auto _ : state) {
        std::string text = write_preset_text(record);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WritePresetText);

} // namespace
} // namespace tavlin::presets
