// Cost of one process call of the whole plug-in: a held chord on the upper
// and lower manuals and the pedal, 512-sample blocks at 48 kHz.

#include "tavlin/organ_plugin.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace tavlin {
namespace {

using platform::host::HostEvent;
using platform::host::HostEventKind;

void BM_ProcessChord(benchmark::State& state) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    OrganPlugin plugin;
    plugin.initialize(48000.0f);
    plugin.reset();
    std::vector<float> left(frames), right(frames);
    float* channels[2] = {left.data(), right.data()};
    std::atomic<std::uint32_t> latency{0};

    // Upper chord without channel, lower chord on channel index 1, pedal note on index 2.
    std::vector<HostEvent> chord;
    for (int note : {60, 64, 67, 72}) {
        chord.push_back({0, HostEventKind::NoteOn, -1, static_cast<std::int16_t>(note), 0, 0.8f});
    }
    for (int note : {48, 55}) {
        chord.push_back({0, HostEventKind::NoteOn, 1, static_cast<std::int16_t>(note), 0, 0.8f});
    }
    chord.push_back({0, HostEventKind::NoteOn, 2, 36, 0, 0.8f});

    bool first = true;
    for (auto _ : state) {
        platform::host::AudioBlock block{channels, 2, frames};
        platform::host::BlockContext context;
        if (first) {
            context.events = chord;
            first = false;
        }
        context.tempo_bpm = 120.0;
        context.latency_samples = &latency;
        plugin.process(block, context);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ProcessChord)->Arg(64)->Arg(512);

} // namespace
} // namespace tavlin
