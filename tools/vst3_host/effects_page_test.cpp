// The built plug-in's effects page in a VST3 host's window, driven by the
// pointer (xdotool) while another thread plays a held note: a Mix knob
// dragged, an effect switched off and an effect dragged to another place in
// the rack each reach the host through its component handler and its
// controller's values, and the sound follows (with the reverb's Mix at 0
// and the rotary off the organ is mono).

#include "platform/gui_toolkit/testing/child_process.hpp"
#include "platform/host_adapter/vst3/text.hpp"
#include "tools/effects_page_script.hpp"
#include "tools/vst3_host/editor_host.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace tools::vst3_host::testing {
namespace {

using namespace std::chrono_literals;
using platform::gui::have_program;
using platform::gui::run_command;

// Adds to the editor host fixture a table from parameter title to id, the effects-page view, and
// helpers that replay pointer scripts through xdotool and read back what the controller holds and
// what the component handler recorded.
class Vst3EffectsPageTest : public EditorHostTest {
protected:
    void SetUp() override {
        // Every check in this test depends on real pointer moves, so without xdotool it is skipped
        // rather than failed.
        if (!have_program("xdotool")) {
            GTEST_SKIP() << "needs xdotool";
        }
        open(1200, 800);
        // When opened() reports false, SetUp stops here and the title table stays empty.
        if (!opened()) {
            return;
        }
        abi::IEditController* controller = instance->controller();
        for (std::int32_t i = 0; i < controller->getParameterCount(); ++i) {
            abi::ParameterInfo info{};
            controller->getParameterInfo(i, &info);
            // Titles are turned from UTF-16 into UTF-8 so lookups can use the shown names such as
            // "Reverb Mix". Where two parameters share a title, the later id wins.
            ids[platform::host::vst3::utf16_to_utf8(info.title, abi::kStringSize)] = info.id;
        }
    }
    // The view is detached first, then close must report no references left, and the instance is
    // released before the module.
    void TearDown() override {
        if (view) {
            view->removed();
            view = {};
        }
        if (instance) {
            EXPECT_EQ(instance->close(), 0u) << "references left on the instance";
        }
        instance.reset();
        module.reset();
        ::unsetenv("KELVAR_PAGE");
    }
    // KELVAR_PAGE is set before the view is created and unset again in TearDown, so it does not
    // stay in this process's environment for later tests.
    void open_effects_page() {
        ::setenv("KELVAR_PAGE", "1", 1);
        // adopt takes over the reference createView returns without adding another.
        view =
            RefPtr<abi::IPlugView>::adopt(instance->controller()->createView(abi::kViewTypeEditor));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(frame.get()), abi::kResultOk);
        // The X11 window id of the parent is passed as the pointer-sized handle that the X11 embed
        // platform type expects.
        void* handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent->id()));
        ASSERT_EQ(view->attached(handle, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
        // Gives the view 400 ms of loop time to map and draw before the pointer acts on it.
        loop.run_for(400ms);
    }
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        // The loop is pumped every 2 ms while xdotool runs, so the editor keeps handling X events
        // during the command. The 80 ms afterwards lets each step take effect before the next one.
        ASSERT_EQ(run_command(arguments, [&] { loop.run_for(2ms); }).exit_code, 0);
        loop.run_for(80ms);
    }
    void act(const effects_page_script::Steps& steps) {
        const auto [left, top] = parent->screen_position();
        // on_screen receives the parent window's screen position so that the script's steps land
        // inside the editor wherever the window was placed.
        for (const auto& step : effects_page_script::on_screen(steps, left, top)) {
            xdotool(step);
        }
    }
    // The plain value the controller holds, as the host reads it back.
    double value(const std::string& name) {
        // ids.at throws for a title the controller does not have.
        const abi::ParamID id = ids.at(name);
        abi::IEditController* controller = instance->controller();
        return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
    }
    // True when any recorded edit of this parameter, not only the last, has a normalized value
    // within 1e-6 of the given one.
    bool host_was_told(const std::string& name, double normalized) {
        const abi::ParamID id = ids.at(name);
        const auto& edits = instance->handler().edits;
        return std::any_of(edits.begin(), edits.end(), [&](const auto& e) {
            return e.first == id && std::fabs(e.second - normalized) < 1e-6;
        });
    }

    RefPtr<abi::IPlugView> view;
    std::map<std::string, abi::ParamID> ids;
};

TEST_F(Vst3EffectsPageTest, KnobsSwitchesAndTheRackReachTheHostAndTheSound) {
    // 256 at 48 kHz matches the block size the audio thread processes.
    ASSERT_TRUE(instance->start(48000.0, 256));
    std::atomic<bool> stop{false};
    std::atomic<float> widest{0.0f};
    // The audio thread sends one note-on in its first block and then plays empty blocks. After
    // each block it records the largest left-right difference of any sample, so widest only grows
    // until the main thread resets it.
    std::thread audio([&] {
        RefPtr<host_side::EventList> note =
            RefPtr<host_side::EventList>::adopt(new host_side::EventList());
        note->note_on(0, 0, 60, 0.8f);
        instance->process(256, note.get());
        while (!stop.load()) {
            instance->process(256);
            const std::vector<float>& left = instance->output(0);
            const std::vector<float>& right = instance->output(1);
            float spread = 0.0f;
            for (std::size_t i = 0; i < left.size(); ++i) {
                spread = std::max(spread, std::fabs(left[i] - right[i]));
            }
            widest.store(std::max(widest.load(), spread));
            // One 256-sample block at 48 kHz lasts about 5.3 ms, so sleeping 5 ms keeps the thread
            // near real time.
            std::this_thread::sleep_for(5ms);
        }
    });
    open_effects_page();
    loop.run_for(300ms);
    // exchange reads the peak and resets it in one step, so later checks start from zero.
    EXPECT_GT(widest.exchange(0.0f), 1e-3f) << "the rotary and the reverb spread the organ";

    act(effects_page_script::drag_reverb_mix_to_zero());
    EXPECT_EQ(value("Reverb Mix"), 0.0);
    EXPECT_TRUE(host_was_told("Reverb Mix", 0.0));

    act(effects_page_script::switch_rotary_off());
    EXPECT_EQ(value("Rotary On"), 0.0);
    EXPECT_TRUE(host_was_told("Rotary On", 0.0));
    // Blocks rendered in the first 300 ms after the switch are not counted, since they can still
    // carry the earlier stereo sound. The next 200 ms of output must then show no difference at
    // all.
    loop.run_for(300ms);
    widest.store(0.0f);
    loop.run_for(200ms);
    EXPECT_EQ(widest.load(), 0.0f) << "the dry organ is the same on both sides";

    act(effects_page_script::drag_filter_to_row_3());
    // The five slot parameters are read as plain values and compared with the order the script
    // expects after the drag.
    const std::vector<double> order{value("FX Slot 1"), value("FX Slot 2"), value("FX Slot 3"),
                                    value("FX Slot 4"), value("FX Slot 5")};
    EXPECT_EQ(order, effects_page_script::kOrderAfterDrag) << "filter (1) fourth";

    // The audio thread is joined before stop() so that no process call overlaps stopping.
    stop.store(true);
    audio.join();
    instance->stop();
    // Processing ran on another thread the whole time, yet the handler must have seen no call off
    // the main thread.
    EXPECT_EQ(instance->handler().calls_off_main_thread.load(), 0);
}

} // namespace
} // namespace tools::vst3_host::testing
