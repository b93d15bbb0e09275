// The built plug-in's editor in a CLAP host's window: opened in a parent
// window the host made, run on the host's run loop while another thread
// processes audio, pictured, closed and opened again; and used as a musician
// uses it, through the X server (xdotool, xclip): a drawbar pulled, a preset
// found by typing its name, a sound copied, pasted, and a bad text refused.

#include "platform/gui_toolkit/testing/desktop_user.hpp"
#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace tools::clap_host {
namespace {

using namespace std::chrono_literals;
using platform::gui::PictureCheck;
using platform::gui::PixelImage;

std::string reference(const char* name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/editor/" + name;
}

// Blocks of 256 frames at 48 kHz, at about the pace a sound card asks for
// them, until stopped; with `note`, that key is held from the first block.
// The output's level over the last blocks is kept for the test to read.
class AudioThread {
public:
    explicit AudioThread(HostedPlugin& plugin, int note = -1)
        : thread_([this, &plugin, note] {
              TestBlock block(256);
              if (note >= 0) {
                  block.in.add(note_event(abi::kEventNoteOn, 0, note, 0.8));
              }
              double sum = 0.0;
              int counted = 0;
              while (!stop_.load()) {
                  plugin.process(block.process);
                  block.in.clear();
                  block.out.clear();
                  for (std::size_t i = 0; i < block.left.size(); ++i) {
                      sum += double(block.left[i]) * block.left[i] +
                             double(block.right[i]) * block.right[i];
                  }
                  if (++counted == 8) {
                      level_.store(float(std::sqrt(sum / (8.0 * 2.0 * 256.0))));
                      sum = 0.0;
                      counted = 0;
                  }
                  blocks_.fetch_add(1);
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~AudioThread() {
        stop_.store(true);
        thread_.join();
    }
    int blocks() const { return blocks_.load(); }
    // The RMS of the last eight blocks.
    float level() const { return level_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::atomic<float> level_{0.0f};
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
    // The rotor's panel turns with the audio: it is taken from the reference.
    PixelImage picture(int width, int height, const std::string& reference_path) {
        PixelImage shot = picture(width, height);
        if (const std::optional<PixelImage> expected = platform::gui::read_png(reference_path)) {
            const float scale = float(width) / 900.0f;
            platform::gui::copy_area(
                shot, *expected,
                {int(636 * scale), int(45 * scale), int(264 * scale), int(455 * scale)});
        }
        return shot;
    }
    PixelImage picture(int width, int height) {
        parent->park_pointer();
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
            platform::gui::check_picture(picture(900, 580, reference("organ_page_1x.png")),
                                         reference("organ_page_1x.png"), 8, 40);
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
    const PictureCheck check =
        platform::gui::check_picture(picture(1575, 1015, reference("organ_page_1.75x.png")),
                                     reference("organ_page_1.75x.png"), 8, 60);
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

// A size the host sets through adjust_size and set_size is the layout
// drawn at the scale of that size: at 1.75 the picture of the host's own
// scale 1.75; at 1.5, brought down to 900 x 580, the picture at scale 1
// within the differences of text drawn at another size; and back to 1.
TEST_F(ClapEditorTest, DrawsItsLayoutAtTheScaleOfTheSizeTheHostSets) {
    open_editor(1.0, 900, 580);
    const auto set_size = [&](std::uint32_t width, std::uint32_t height) {
        std::uint32_t adjusted_width = width;
        std::uint32_t adjusted_height = height;
        ASSERT_TRUE(gui->adjust_size(plugin->raw(), &adjusted_width, &adjusted_height));
        EXPECT_EQ(adjusted_width, width);
        EXPECT_EQ(adjusted_height, height);
        ASSERT_TRUE(gui->set_size(plugin->raw(), width, height));
    };
    set_size(1350, 870);
    const std::optional<PixelImage> one = platform::gui::read_png(reference("organ_page_1x.png"));
    ASSERT_TRUE(one.has_value());
    PixelImage shrunk = platform::gui::scaled_down(picture(1350, 870), 900, 580);
    platform::gui::copy_area(shrunk, *one, {636, 45, 264, 455}); // the turning rotor
    EXPECT_LT(platform::gui::compare_images(shrunk, *one, 64).differing_pixels, 900u * 580u / 100u);

    set_size(1575, 1015);
    PictureCheck check =
        platform::gui::check_picture(picture(1575, 1015, reference("organ_page_1.75x.png")),
                                     reference("organ_page_1.75x.png"), 8, 60);
    EXPECT_TRUE(check.passed) << check.message;
    set_size(900, 580);
    check = platform::gui::check_picture(picture(900, 580, reference("organ_page_1x.png")),
                                         reference("organ_page_1x.png"), 8, 40);
    EXPECT_TRUE(check.passed) << check.message;
    close_editor();
}

// The editor in use through the X server, while the host's run loop keeps
// the editor going and audio runs with a key held.
class ClapEditorUseTest : public ClapEditorTest {
protected:
    void SetUp() override {
        ClapEditorTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!platform::gui::DesktopUser::available()) {
            GTEST_SKIP() << "needs xdotool and xclip";
        }
        user = std::make_unique<platform::gui::DesktopUser>(
            *parent, [this](std::chrono::milliseconds t) { host.loop.run_for(t); });
    }
    double value(const char* id) {
        return plugin->param_value(platform::host::host_number(id)).value_or(-1.0);
    }
    // Pixels of the header's preset bar in the accent colour (the modified
    // mark, a failure notice).
    std::size_t accent_pixels_in_preset_bar() {
        host.loop.run_for(100ms);
        const std::optional<PixelImage> shot = parent->screenshot(900, 580);
        EXPECT_TRUE(shot.has_value());
        return shot ? platform::gui::pixels_near(*shot, {170, 10, 240, 24}, 255, 138, 61, 40) : 0;
    }
    float settled_level(const AudioThread& audio) {
        host.loop.run_for(600ms);
        return audio.level();
    }

    std::unique_ptr<platform::gui::DesktopUser> user;
};

// Where things are on the organ page at scale 1 (window pixels).
constexpr int kUpperSixteenX = 33;
constexpr int kDrawbarBottomY = 353; // a level 8 handle
constexpr int kDrawbarTopY = 152;    // a level 0 handle
constexpr int kPresetButtonX = 283;
constexpr int kHeaderY = 22;
constexpr int kCopyX = 449;
constexpr int kPasteX = 477;

TEST_F(ClapEditorUseTest, ADrawbarPresetsCopyAndPasteChangeTheHostsValuesAndTheSound) {
    ASSERT_TRUE(plugin->activate(48000.0, 256));
    ASSERT_TRUE(plugin->start_processing());
    AudioThread audio(*plugin, 60);
    open_editor(1.0, 900, 580);
    const float full = settled_level(audio);
    ASSERT_GT(full, 0.001f) << "the held key sounds";

    // The upper 16' pulled all the way in.
    ASSERT_DOUBLE_EQ(value("pos_1"), 8.0);
    user->move_to(kUpperSixteenX, kDrawbarBottomY);
    user->press();
    user->move_to(kUpperSixteenX, (kDrawbarBottomY + kDrawbarTopY) / 2);
    user->move_to(kUpperSixteenX, kDrawbarTopY - 10);
    user->release();
    EXPECT_DOUBLE_EQ(value("pos_1"), 0.0);
    const float thinner = settled_level(audio);
    EXPECT_LT(thinner, full * 0.9f) << "the 16' no longer sounds";

    // A preset found by typing its name in the browser.
    user->click_at(kPresetButtonX, kHeaderY);
    user->type("bebop");
    user->key("Return");
    EXPECT_DOUBLE_EQ(value("preset"), 11.0) << "Bebop";
    const float bebop = settled_level(audio);
    EXPECT_GT(std::abs(bebop - thinner), thinner * 0.05f);

    // Copy puts the 87-line text on the clipboard.
    user->click_at(kCopyX, kHeaderY);
    const std::string copied = user->clipboard_text();
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 87);
    EXPECT_EQ(copied.rfind("tavlin-preset v1\n", 0), 0u);

    // A text put there with xclip pastes: here Bebop without its upper drawbars.
    std::string edited = copied;
    for (int n = 1; n <= 9; ++n) {
        const std::string key = "\nupper" + std::to_string(n) + " = ";
        const std::size_t at = edited.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        edited[at + key.size()] = '0';
    }
    user->put_on_clipboard(edited);
    user->click_at(kPasteX, kHeaderY);
    for (const char* id : {"pos_1", "pos_2", "pos_3", "pos_9"}) {
        EXPECT_DOUBLE_EQ(value(id), 0.0) << id;
    }
    EXPECT_DOUBLE_EQ(value("preset"), 11.0) << "a paste leaves the selector alone";
    const float silent = settled_level(audio);
    EXPECT_LT(silent, bebop * 0.2f) << "no upper drawbar, no sound from the held key";

    // A bad text changes nothing and shows the failure in the header.
    host.loop.run_for(1600ms); // the "Pasted" confirmation is over
    const std::size_t before = accent_pixels_in_preset_bar();
    user->put_on_clipboard("shopping list\neggs\n");
    user->click_at(kPasteX, kHeaderY);
    EXPECT_GT(accent_pixels_in_preset_bar(), before + 30)
        << "\"Paste failed\" in the accent colour";
    EXPECT_DOUBLE_EQ(value("pos_3"), 0.0);
    EXPECT_DOUBLE_EQ(value("preset"), 11.0);
    EXPECT_TRUE(user->all_ran());
    close_editor();
}

} // namespace
} // namespace tools::clap_host
