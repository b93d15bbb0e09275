// The built plug-in's editor in a CLAP host's window: opened in a parent
// window the host made, run on the host's run loop while another thread
// processes audio, pictured, closed and opened again.

#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tools::clap_host {
namespace {

using namespace std::chrono_literals;
using platform::gui::PictureCheck;
using platform::gui::PixelImage;

std::string reference(const char* name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/" + name;
}

// Blocks of 256 frames at 48 kHz, at about the pace a sound card asks for
// them, until stopped.
class AudioThread {
public:
    explicit AudioThread(HostedPlugin& plugin)
        : thread_([this, &plugin] {
              TestBlock block(256);
              while (!stop_.load()) {
                  plugin.process(block.process);
                  blocks_.fetch_add(1);
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~AudioThread() {
        stop_.store(true);
        thread_.join();
    }
    int blocks() const { return blocks_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

class ClapEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.started()) {
            GTEST_SKIP() << "needs Xvfb: " << display.error();
        }
        std::string error;
        parent = platform::gui::ParentWindow::open(1700, 1100, error);
        ASSERT_TRUE(parent) << error;
        plugin = std::make_unique<HostedPlugin>(built_plugin(), host);
        gui = plugin->gui();
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        plugin.reset();
        if (parent) {
            EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
        }
    }

    // create, set_scale, get_size, set_parent, show: as a host opens an editor.
    void open_editor(double scale, std::uint32_t expected_width, std::uint32_t expected_height) {
        ASSERT_TRUE(gui->is_api_supported(plugin->raw(), "x11", false));
        ASSERT_TRUE(gui->create(plugin->raw(), "x11", false));
        ASSERT_TRUE(gui->set_scale(plugin->raw(), scale));
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ASSERT_TRUE(gui->get_size(plugin->raw(), &width, &height));
        EXPECT_EQ(width, expected_width);
        EXPECT_EQ(height, expected_height);
        const abi::Window window{abi::kWindowApiX11, {.x11 = parent->id()}};
        ASSERT_TRUE(gui->set_parent(plugin->raw(), &window));
        ASSERT_TRUE(gui->show(plugin->raw()));
    }
    void close_editor() {
        ASSERT_TRUE(gui->hide(plugin->raw()));
        gui->destroy(plugin->raw());
    }
    // What the parent window shows of the editor once it has drawn.
    PixelImage picture(int width, int height) {
        host.loop.run_for(400ms);
        std::optional<PixelImage> shot = parent->screenshot(width, height);
        EXPECT_TRUE(shot.has_value());
        return shot ? *shot : PixelImage(width, height);
    }

    platform::gui::PrivateDisplay display;
    std::unique_ptr<platform::gui::ParentWindow> parent;
    TestHost host;
    std::unique_ptr<HostedPlugin> plugin;
    const abi::PluginGui* gui = nullptr;
};

TEST_F(ClapEditorTest, OpensInTheHostsWindowWhileAudioRunsAndOpensAgain) {
    ASSERT_TRUE(plugin->activate(48000.0, 256));
    ASSERT_TRUE(plugin->start_processing());
    AudioThread audio(*plugin);
    for (int round = 0; round < 2; ++round) {
        open_editor(1.0, 900, 580);
        EXPECT_EQ(parent->child_count(), 1);
        EXPECT_EQ(host.loop.timer_count(), 1u);
        const PictureCheck check =
            platform::gui::check_picture(picture(900, 580), reference("editor_root_1x.png"), 8, 40);
        EXPECT_TRUE(check.passed) << "round " << round << ": " << check.message;
        close_editor();
        parent->screenshot(1, 1); // a round trip: the server has seen the close
        EXPECT_EQ(parent->child_count(), 0) << "the window goes with destroy";
        EXPECT_EQ(host.loop.timer_count(), 0u) << "the timer goes with hide";
    }
    EXPECT_GT(audio.blocks(), 20);
}

TEST_F(ClapEditorTest, TakesTheHostsScale) {
    open_editor(1.75, 1575, 1015);
    const PictureCheck check = platform::gui::check_picture(
        picture(1575, 1015), reference("editor_root_1.75x.png"), 8, 60);
    EXPECT_TRUE(check.passed) << check.message;
    // Resizing keeps the proportions and grows the content up to 1.75 times
    // on top of the host's scale.
    std::uint32_t width = 4000;
    std::uint32_t height = 4000;
    ASSERT_TRUE(gui->adjust_size(plugin->raw(), &width, &height));
    EXPECT_EQ(width, 2756u);
    EXPECT_EQ(height, 1776u);
    width = 100;
    height = 100;
    ASSERT_TRUE(gui->adjust_size(plugin->raw(), &width, &height));
    EXPECT_EQ(width, 1575u);
    EXPECT_EQ(height, 1015u);
    close_editor();
}

TEST_F(ClapEditorTest, AHostWithoutTimersGetsNoEditor) {
    TestHost plain;
    plain.offers_run_loop = false;
    HostedPlugin other(built_plugin(), plain);
    EXPECT_FALSE(other.gui()->is_api_supported(other.raw(), "x11", false));
    EXPECT_FALSE(other.gui()->create(other.raw(), "x11", false));
}

} // namespace
} // namespace tools::clap_host
