// The built plug-in's effects page in a CLAP host's window, driven by the
// pointer (xdotool) while another thread plays a held note: a Mix knob
// dragged, an effect switched off and an effect dragged to another place in
// the rack each reach the host as parameter events and values, and the sound
// follows (with the reverb's Mix at 0 and the rotary off the organ is mono).

#include "platform/gui_toolkit/testing/child_process.hpp"
#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "tools/clap_host/testing_block.hpp"
#include "tools/effects_page_script.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace tools::clap_host {
namespace {

using namespace std::chrono_literals;
using platform::gui::have_program;
using platform::gui::run_command;

// Blocks of 256 frames at 48 kHz with middle C held from the first block; it
// keeps the widest left-right difference of the blocks since the last look,
// and the parameter events the plug-in hands the host.
class PlayingThread {
public:
    explicit PlayingThread(HostedPlugin& plugin)
        : thread_([this, &plugin] {
              TestBlock block(256);
              block.in.add(note_event(abi::kEventNoteOn, 0, 60, 0.8));
              while (!stop_.load()) {
                  plugin.process(block.process);
                  block.in.clear();
                  float spread = 0.0f;
                  for (std::size_t i = 0; i < block.left.size(); ++i) {
                      spread = std::max(spread, std::fabs(block.left[i] - block.right[i]));
                  }
                  widest_.store(std::max(widest_.load(), spread));
                  keep(block.out);
                  block.out.clear();
                  blocks_.fetch_add(1);
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~PlayingThread() {
        stop_.store(true);
        thread_.join();
    }
    // The widest left-right difference since the last call.
    float take_widest() { return widest_.exchange(0.0f); }
    // The host's record of the parameter events for one id: kinds in order.
    std::vector<std::uint16_t> events_for(abi::Id id) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::uint16_t> kinds;
        for (const AnyEvent& e : events_) {
            const abi::Id of = e.header.type == abi::kEventParamValue ? e.param_value.param_id
                                                                      : e.gesture.param_id;
            if (of == id) {
                kinds.push_back(e.header.type);
            }
        }
        return kinds;
    }
    int blocks() const { return blocks_.load(); }

private:
    void keep(const OutputEventList& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const AnyEvent& e : out.events()) {
            if (e.header.type == abi::kEventParamValue ||
                e.header.type == abi::kEventParamGestureBegin ||
                e.header.type == abi::kEventParamGestureEnd) {
                events_.push_back(e);
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<float> widest_{0.0f};
    std::atomic<int> blocks_{0};
    std::mutex mutex_;
    std::vector<AnyEvent> events_;
    std::thread thread_;
};

class ClapEffectsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.started() || !have_program("xdotool")) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        std::string error;
        parent = platform::gui::ParentWindow::open(1200, 800, error);
        ASSERT_TRUE(parent) << error;
        plugin = std::make_unique<HostedPlugin>(built_plugin(), host);
        gui = plugin->gui();
        ASSERT_NE(gui, nullptr);
        for (const ParamDescription& p : plugin->describe_parameters()) {
            ids[p.name] = p.id;
        }
    }
    void TearDown() override {
        if (plugin && gui && shown) {
            gui->hide(plugin->raw());
            gui->destroy(plugin->raw());
        }
        plugin.reset();
        ::unsetenv("KELVAR_PAGE");
    }
    void open_effects_page() {
        ::setenv("KELVAR_PAGE", "1", 1);
        ASSERT_TRUE(gui->create(plugin->raw(), "x11", false));
        ASSERT_TRUE(gui->set_scale(plugin->raw(), 1.0));
        const abi::Window window{abi::kWindowApiX11, {.x11 = parent->id()}};
        ASSERT_TRUE(gui->set_parent(plugin->raw(), &window));
        ASSERT_TRUE(gui->show(plugin->raw()));
        shown = true;
        host.loop.run_for(400ms);
    }
    // Runs xdotool while the host's run loop keeps serving the editor.
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        ASSERT_EQ(run_command(arguments, [&] { host.loop.run_for(2ms); }).exit_code, 0);
        host.loop.run_for(80ms);
    }
    void act(const std::vector<std::vector<std::string>>& steps) {
        const auto [left, top] = parent->screen_position();
        for (const auto& step : effects_page_script::on_screen(steps, left, top)) {
            xdotool(step);
        }
    }
    double value(const std::string& name) {
        return plugin->param_value(ids.at(name)).value_or(-1.0);
    }

    platform::gui::PrivateDisplay display;
    std::unique_ptr<platform::gui::ParentWindow> parent;
    TestHost host;
    std::unique_ptr<HostedPlugin> plugin;
    const abi::PluginGui* gui = nullptr;
    bool shown = false;
    std::map<std::string, abi::Id> ids;
};

TEST_F(ClapEffectsPageTest, KnobsSwitchesAndTheRackReachTheHostAndTheSound) {
    ASSERT_TRUE(plugin->activate(48000.0, 256));
    ASSERT_TRUE(plugin->start_processing());
    PlayingThread audio(*plugin);
    open_effects_page();
    host.loop.run_for(300ms);
    EXPECT_GT(audio.take_widest(), 1e-3f) << "the rotary and the reverb spread the organ";

    act(effects_page_script::drag_reverb_mix_to_zero());
    EXPECT_EQ(value("Reverb Mix"), 0.0);
    EXPECT_EQ(audio.events_for(ids.at("Reverb Mix")).front(), abi::kEventParamGestureBegin);
    EXPECT_EQ(audio.events_for(ids.at("Reverb Mix")).back(), abi::kEventParamGestureEnd);

    act(effects_page_script::switch_rotary_off());
    EXPECT_EQ(value("Rotary On"), 0.0);
    host.loop.run_for(300ms);
    audio.take_widest();
    host.loop.run_for(200ms);
    EXPECT_EQ(audio.take_widest(), 0.0f) << "the dry organ is the same on both sides";

    act(effects_page_script::drag_filter_to_row_3());
    const std::vector<double> order{value("FX Slot 1"), value("FX Slot 2"), value("FX Slot 3"),
                                    value("FX Slot 4"), value("FX Slot 5")};
    EXPECT_EQ(order, effects_page_script::kOrderAfterDrag) << "filter (1) fourth";
    EXPECT_GT(audio.blocks(), 50);
    EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
}

// The host closes the editor while the user still holds the Rotary row's Mix
// knob, and again while an effect is dragged by its grip: every gesture the
// host saw begin also ends, and the rack keeps its order.
TEST_F(ClapEffectsPageTest, ClosingMidDragLeavesTheHostNoOpenGesture) {
    ASSERT_TRUE(plugin->activate(48000.0, 256));
    ASSERT_TRUE(plugin->start_processing());
    PlayingThread audio(*plugin);
    const std::vector<double> order{value("FX Slot 1"), value("FX Slot 2"), value("FX Slot 3")};
    for (const auto& held : {effects_page_script::hold_rotary_mix_knob(),
                             effects_page_script::hold_filter_by_its_grip()}) {
        open_effects_page();
        act(held);
        gui->hide(plugin->raw());
        gui->destroy(plugin->raw());
        shown = false;
        host.loop.run_for(200ms);
        xdotool({"mouseup", "1"});
    }
    const std::vector<std::uint16_t> kinds = audio.events_for(ids.at("Rotary Mix"));
    ASSERT_FALSE(kinds.empty()) << "the knob was dragged";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), abi::kEventParamGestureBegin), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), abi::kEventParamGestureEnd), 1);
    EXPECT_EQ(kinds.back(), abi::kEventParamGestureEnd);
    EXPECT_EQ(order,
              (std::vector<double>{value("FX Slot 1"), value("FX Slot 2"), value("FX Slot 3")}));
}

} // namespace
} // namespace tools::clap_host
