// The cost of the effects page's frames without a window, for each effect
// selected: the refresh's update, the whole view built and laid out and every
// pixel painted in software; once as a steady frame (the views' drawings kept
// from the last frame) and once right after the effect was chosen, so that
// its panel and views start from nothing.

#include "tavlin/testing/editor_frame.hpp"

#include <benchmark/benchmark.h>

namespace tavlin {
namespace {

using editor::GuiMessage;
using editor::RackMessage;

constexpr std::uint8_t kEffectCount = 8;

float scale_of(const benchmark::State& state) {
    return float(state.range(1)) / 100.0f;
}

std::uint8_t kind_of(const benchmark::State& state) {
    return static_cast<std::uint8_t>(state.range(0));
}

void open_on(testing::EditorFrame& frame, std::uint8_t kind) {
    frame.send(GuiMessage::select_page(editor::kEffectsPage));
    frame.send(GuiMessage::rack(RackMessage::select(kind)));
    frame.tick();
    frame.repaint();
}

void BM_EffectsPageSteadyFrame(benchmark::State& state) {
    testing::EditorFrame frame(scale_of(state));
    open_on(frame, kind_of(state));
    for (auto _ : state) {
        frame.tick();
        frame.repaint();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}

// The effect chosen in the rack: its panel, views and caches are new.
void BM_EffectsPageFreshPanel(benchmark::State& state) {
    testing::EditorFrame frame(scale_of(state));
    const std::uint8_t kind = kind_of(state);
    const auto other = static_cast<std::uint8_t>((kind + 1) % kEffectCount);
    open_on(frame, kind);
    for (auto _ : state) {
        state.PauseTiming();
        frame.send(GuiMessage::rack(RackMessage::select(other)));
        state.ResumeTiming();
        frame.send(GuiMessage::rack(RackMessage::select(kind)));
        frame.tick();
        frame.repaint();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}

void every_effect(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < kEffectCount; ++kind) {
        b->Args({kind, 175});
    }
    b->Args({7, 100});
}

BENCHMARK(BM_EffectsPageSteadyFrame)->Apply(every_effect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectsPageFreshPanel)->Apply(every_effect)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlin
