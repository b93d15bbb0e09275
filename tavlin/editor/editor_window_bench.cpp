// The editor in a window of its own virtual display, as a host runs it: the
// processor time an open, idle editor takes on its run loop (beside the same
// loop with an empty timer, the host's own share), the time it takes on the
// host's main thread while audio runs with notes held (the oscilloscope, the
// keys and the rotor move, so it redraws at the run loop's rate), one idle
// pass, and one full redraw (refresh, update, paint, and the frame put on the
// window) at scale 1 and 1.75. Needs Xvfb; skipped without it.

#include "kelvar_dsp/note_event.hpp"
#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/poll_editor_run_loop.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "tavlin/editor/create_editor.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/testing/editor_context.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <thread>

namespace tavlin {
namespace {

using namespace std::chrono_literals;

// Processor time of the whole process, or of the calling thread only.
double cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The processor time the process (or with RUSAGE_THREAD the loop's own
// thread) takes while the loop runs ten seconds, as a share of one core.
double core_percent_over_ten_seconds(platform::gui::PollLoop& loop, int who = RUSAGE_SELF) {
    const double before = cpu_seconds(who);
    loop.run_for(10s);
    return (cpu_seconds(who) - before) / 10.0 * 100.0;
}

// An organ's editor open and shown in a host window, on a poll loop.
struct OpenEditor {
    explicit OpenEditor(double scale) {
        if (!display.started()) {
            return;
        }
        std::string error;
        parent = platform::gui::ParentWindow::open(1700, 1100, error);
        editor = plugin.editor();
        if (!parent || !editor) {
            return;
        }
        run_loop = std::make_unique<platform::gui::PollEditorRunLoop>(loop, *editor);
        editor->use_run_loop(run_loop.get());
        editor->set_scale(scale);
        ready = editor->open(parent->id(), context) && editor->show();
        loop.run_for(300ms);
    }
    ~OpenEditor() {
        if (editor) {
            editor->use_run_loop(nullptr);
        }
    }

    platform::gui::PrivateDisplay display;
    std::unique_ptr<platform::gui::ParentWindow> parent;
    OrganPlugin plugin;
    testing::RecordingEditorContext context;
    platform::gui::PollLoop loop;
    std::shared_ptr<platform::host::Editor> editor;
    std::unique_ptr<platform::gui::PollEditorRunLoop> run_loop;
    bool ready = false;
};

// Ten seconds of an open editor with no audio and no input, as a share of
// one core.
void BM_IdleOpenEditor(benchmark::State& state) {
    OpenEditor open(1.0);
    if (!open.ready) {
        state.SkipWithError("no virtual display");
        return;
    }
    for (auto _ : state) {
        state.counters["core_percent"] = core_percent_over_ten_seconds(open.loop);
    }
}
BENCHMARK(BM_IdleOpenEditor)->Iterations(1)->Unit(benchmark::kSecond);

// Blocks of 256 frames at 48 kHz at about a sound card's pace, on a thread
// of their own, until stopped.
class AudioThread {
public:
    explicit AudioThread(OrganPlugin& plugin)
        : thread_([this, &plugin] {
              std::vector<float> left(256), right(256);
              float* channels[2] = {left.data(), right.data()};
              std::atomic<std::uint32_t> latency{0};
              while (!stop_.load()) {
                  platform::host::AudioBlock block{channels, 2, 256};
                  platform::host::BlockContext context;
                  context.latency_samples = &latency;
                  plugin.process(block, context);
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~AudioThread() {
        stop_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Ten seconds of an open editor while audio runs with a chord held, as a
// share of one core: the main thread's time only (the audio thread is the
// host's), at scale 1 and 1.75.
void BM_OpenEditorWithAudio(benchmark::State& state) {
    OpenEditor open(double(state.range(0)) / 100.0);
    if (!open.ready) {
        state.SkipWithError("no virtual display");
        return;
    }
    open.plugin.initialize(48000.0f);
    for (int note : {48, 60, 64, 67}) {
        open.plugin.note_state->push_event(kelvar_dsp::pack_note_event(
            kelvar_dsp::kNoteOn, static_cast<std::uint8_t>(note), 0.7f));
    }
    AudioThread audio(open.plugin);
    open.loop.run_for(500ms);
    for (auto _ : state) {
        state.counters["core_percent"] = core_percent_over_ten_seconds(open.loop, RUSAGE_THREAD);
    }
}
BENCHMARK(BM_OpenEditorWithAudio)->Arg(100)->Arg(175)->Iterations(1)->Unit(benchmark::kSecond);

// One pass of the run loop that finds the refresh flag raised: what every
// audio block costs the main thread while the editor is open.
void BM_RefreshedEditorFrame(benchmark::State& state) {
    OpenEditor open(double(state.range(0)) / 100.0);
    if (!open.ready) {
        state.SkipWithError("no virtual display");
        return;
    }
    for (auto _ : state) {
        open.plugin.refresh_flag->raise();
        open.editor->on_timer();
    }
}
BENCHMARK(BM_RefreshedEditorFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

// The same ten seconds of the run loop with a timer that does nothing: what
// the host's own wake-ups cost, which the idle editor's figure includes.
void BM_EmptyRunLoopTimer(benchmark::State& state) {
    platform::gui::PollLoop loop;
    loop.add_timer(16ms, [] {});
    for (auto _ : state) {
        state.counters["core_percent"] = core_percent_over_ten_seconds(loop);
    }
}
BENCHMARK(BM_EmptyRunLoopTimer)->Iterations(1)->Unit(benchmark::kSecond);

// One timer pass of an open editor with nothing to do.
void BM_IdleTimerPass(benchmark::State& state) {
    OpenEditor open(1.0);
    if (!open.ready) {
        state.SkipWithError("no virtual display");
        return;
    }
    for (auto _ : state) {
        open.editor->on_timer();
    }
}
BENCHMARK(BM_IdleTimerPass)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tavlin
