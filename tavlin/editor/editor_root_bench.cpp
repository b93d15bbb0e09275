// The cost of the editor's frames: painting the root view alone, and a whole
// frame after a refresh (the Tick's update, the rebuild and layout, the
// paint), at scale 1 and 1.75, without a window.

#include "tavlin/editor/testing_editor_root.hpp"

#include <benchmark/benchmark.h>

namespace tavlin {
namespace {

void BM_EditorRootRepaint(benchmark::State& state) {
    testing::EditorRootFrame frame(float(state.range(0)) / 100.0f);
    for (auto _ : state) {
        frame.repaint();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}
BENCHMARK(BM_EditorRootRepaint)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

void BM_EditorRootRefreshedFrame(benchmark::State& state) {
    testing::EditorRootFrame frame(float(state.range(0)) / 100.0f);
    platform::gui::TimePoint now{};
    for (auto _ : state) {
        now += std::chrono::milliseconds(16);
        frame.runtime.dispatch(platform::gui::UiEvent::of(platform::gui::EventKind::Refresh), now);
        frame.repaint();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}
BENCHMARK(BM_EditorRootRefreshedFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlin
