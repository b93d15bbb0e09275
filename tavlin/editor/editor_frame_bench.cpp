// The cost of the editor's frames without a window, at scale 1 and 1.75:
// a full frame (the refresh's update, the whole view built and laid out,
// every pixel painted), and the frame of a running editor, which draws its
// list, finds what changed since the last frame and repaints only that.

#include "platform/gui_toolkit/display_list.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <benchmark/benchmark.h>

namespace tavlin {
namespace {

using namespace std::chrono_literals;

float scale_of(const benchmark::State& state) {
    return float(state.range(0)) / 100.0f;
}

// The organ page: refresh, build, layout and a software repaint of all of it.
void BM_OrganPageFullFrame(benchmark::State& state) {
    testing::EditorFrame frame(scale_of(state));
    for (auto _ : state) {
        frame.tick();
        frame.repaint();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}
BENCHMARK(BM_OrganPageFullFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

// The same page with notes sounding and the rotor turning, as audio runs:
// the refreshed frame's list is compared with the last one and only the
// damage is painted.
void BM_OrganPageRunningFrame(benchmark::State& state) {
    testing::EditorFrame frame(scale_of(state));
    frame.plugin.initialize(48000.0f);
    std::vector<float> left(256), right(256);
    float* channels[2] = {left.data(), right.data()};
    std::atomic<std::uint32_t> latency{0};
    for (int note : {60, 64, 67}) {
        frame.send(editor::GuiMessage::shell(editor::ShellMessage::play_note(std::uint8_t(note))));
    }
    std::vector<platform::gui::DisplayList::Mark> last;
    std::size_t damaged = 0;
    std::size_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::host::AudioBlock block{channels, 2, 256};
        platform::host::BlockContext context;
        context.latency_samples = &latency;
        frame.plugin.process(block, context);
        state.ResumeTiming();
        frame.tick();
        platform::gui::DisplayList list(frame.runtime.window_size(), &frame.runtime.text());
        list.reserve(commands);
        frame.runtime.paint(list);
        commands = list.command_count();
        const std::vector<platform::gui::Rect> damage =
            platform::gui::damaged_area(last, list.marks());
        if (!damage.empty()) {
            platform::gui::SoftwarePainter painter(frame.renderer, frame.image, frame.scale);
            painter.limit_to(damage);
            painter.clear(platform::gui::BLACK);
            list.replay(painter, damage);
        }
        damaged += damage.size();
        last = list.marks();
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
    state.counters["damaged_rects"] =
        benchmark::Counter(double(damaged), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OrganPageRunningFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlin
