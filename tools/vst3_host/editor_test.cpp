// The built plug-in's editor in a VST3 host's window: a view made by the
// controller, set in a frame that offers the host's run loop, attached to a
// parent window the host made while another thread processes audio, pictured,
// removed and attached again; and used through the X server (xdotool, xclip):
// a drawbar pulled, a preset found by typing its name, a sound copied and
// pasted, a bad text refused.

#include "platform/gui_toolkit/testing/desktop_user.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tools/vst3_host/editor_host.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace tools::vst3_host::testing {
namespace {

using namespace std::chrono_literals;
using platform::gui::PictureCheck;
using platform::gui::PixelImage;

std::string reference(const char* name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/editor/" + name;
}

class Vst3EditorTest : public EditorHostTest {
protected:
    void SetUp() override { open(1700, 1100); }
    void TearDown() override {
        if (instance) {
            EXPECT_EQ(instance->close(), 0u) << "references left on the instance";
            EXPECT_EQ(instance->handler().calls_off_main_thread.load(), 0);
        }
        instance.reset();
        module.reset();
    }

    RefPtr<abi::IPlugView> make_view() {
        auto view =
            RefPtr<abi::IPlugView>::adopt(instance->controller()->createView(abi::kViewTypeEditor));
        EXPECT_TRUE(view);
        if (view) {
            EXPECT_EQ(view->setFrame(frame.get()), abi::kResultOk);
        }
        return view;
    }
    void* parent_handle() const {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent->id()));
    }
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
        loop.run_for(400ms);
        std::optional<PixelImage> shot = parent->screenshot(width, height);
        EXPECT_TRUE(shot.has_value());
        return shot ? *shot : PixelImage(width, height);
    }
};

TEST_F(Vst3EditorTest, AttachesInTheHostsWindowWhileAudioRunsAndAttachesAgain) {
    ASSERT_TRUE(instance->start(48000.0, 256));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            instance->process(256);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(5ms);
        }
    });

    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->isPlatformTypeSupported(abi::kPlatformTypeX11EmbedWindowID), abi::kResultTrue);
    abi::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), abi::kResultOk);
    EXPECT_EQ(size.right - size.left, 900);
    EXPECT_EQ(size.bottom - size.top, 580);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID),
                  abi::kResultOk);
        EXPECT_EQ(parent->child_count(), 1);
        EXPECT_EQ(frame->timer_count(), 1u);
        const PictureCheck check =
            platform::gui::check_picture(picture(900, 580, reference("organ_page_1x.png")),
                                         reference("organ_page_1x.png"), 8, 40);
        EXPECT_TRUE(check.passed) << "round " << round << ": " << check.message;
        ASSERT_EQ(view->removed(), abi::kResultOk);
        parent->screenshot(1, 1); // a round trip: the server has seen the close
        EXPECT_EQ(parent->child_count(), 0);
        EXPECT_EQ(frame->timer_count(), 0u);
        EXPECT_EQ(frame->handler_count(), 0u);
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 20);
    instance->stop();
}

TEST_F(Vst3EditorTest, ScalesAndResizesThroughTheFrame) {
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    auto scaling = RefPtr<abi::IPlugViewContentScaleSupport>::query(view.get());
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(1.75f), abi::kResultOk);
    ASSERT_EQ(frame->resizes().size(), 1u);
    EXPECT_EQ(frame->resizes()[0].right, 1575);
    EXPECT_EQ(frame->resizes()[0].bottom, 1015);
    const PictureCheck check =
        platform::gui::check_picture(picture(1575, 1015, reference("organ_page_1.75x.png")),
                                     reference("organ_page_1.75x.png"), 8, 60);
    EXPECT_TRUE(check.passed) << check.message;

    EXPECT_EQ(view->canResize(), abi::kResultTrue);
    abi::ViewRect wanted{0, 0, 100, 100};
    ASSERT_EQ(view->checkSizeConstraint(&wanted), abi::kResultTrue);
    EXPECT_EQ(wanted.right, 1575);
    EXPECT_EQ(wanted.bottom, 1015);
    ASSERT_EQ(view->removed(), abi::kResultOk);
}

// The references held on a host object, the host's own included.
template <typename HostObject>
std::uint32_t references(HostObject* object) {
    object->addRef();
    return object->release();
}

// As a host that builds a frame (which is its run loop too) for each editor
// it opens and destroys it as soon as the view has left it, whatever
// references are left on it; a plug-in that still touched it would be
// caught by the address sanitizer.
TEST_F(Vst3EditorTest, TheHostMayDestroyItsFrameRightAfterRemovedAndThenTerminate) {
    ASSERT_TRUE(instance->start(48000.0, 256));
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    EXPECT_EQ(frame->timer_count(), 1u);
    loop.run_for(100ms);
    ASSERT_EQ(view->removed(), abi::kResultOk);
    ASSERT_EQ(view->setFrame(nullptr), abi::kResultOk);
    EXPECT_EQ(frame->timer_count(), 0u);
    EXPECT_EQ(frame->handler_count(), 0u);
    EXPECT_EQ(references(frame.get()), 1u) << "the plug-in keeps nothing of the frame";
    frame = {};
    view = {};
    instance->stop(); // then terminated and released by the fixture
}

TEST_F(Vst3EditorTest, OpensAndClosesFiftyTimesWhileAudioRuns) {
    ASSERT_TRUE(instance->start(48000.0, 256));
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load()) {
            instance->process(256);
            std::this_thread::sleep_for(5ms);
        }
    });
    for (int round = 0; round < 50; ++round) {
        auto round_frame = RefPtr<PlugFrame>::adopt(new PlugFrame(loop));
        auto view =
            RefPtr<abi::IPlugView>::adopt(instance->controller()->createView(abi::kViewTypeEditor));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(round_frame.get()), abi::kResultOk);
        ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID),
                  abi::kResultOk)
            << "round " << round;
        loop.run_for(20ms);
        ASSERT_EQ(view->removed(), abi::kResultOk);
        ASSERT_EQ(view->setFrame(nullptr), abi::kResultOk);
        ASSERT_EQ(references(round_frame.get()), 1u) << "round " << round;
    }
    parent->screenshot(1, 1); // a round trip: the server has seen every close
    EXPECT_EQ(parent->child_count(), 0);
    EXPECT_EQ(loop.watch_count(), 0u);
    EXPECT_EQ(loop.timer_count(), 0u);
    stop.store(true);
    audio.join();
    instance->stop();
}

// A size the host sets is the layout drawn at the scale of that size: at
// 1.75 it is the picture of the host's own scale 1.75; at 1.5, brought down
// to 900 x 580, it is the picture at scale 1, within the differences of
// text drawn at another size. Sizes come before the view is attached too.
TEST_F(Vst3EditorTest, AHostSizedEditorDrawsItsLayoutAtTheScaleOfTheSize) {
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    const auto set_size = [&](int width, int height) {
        abi::ViewRect rect{0, 0, width, height};
        ASSERT_EQ(view->checkSizeConstraint(&rect), abi::kResultTrue);
        EXPECT_EQ(rect.right, width);
        EXPECT_EQ(rect.bottom, height);
        ASSERT_EQ(view->onSize(&rect), abi::kResultOk);
        abi::ViewRect now{};
        ASSERT_EQ(view->getSize(&now), abi::kResultOk);
        EXPECT_EQ(now.right, width);
        EXPECT_EQ(now.bottom, height);
    };
    set_size(1575, 1015);
    ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    PictureCheck check =
        platform::gui::check_picture(picture(1575, 1015, reference("organ_page_1.75x.png")),
                                     reference("organ_page_1.75x.png"), 8, 60);
    EXPECT_TRUE(check.passed) << check.message;

    set_size(1350, 870);
    const std::optional<PixelImage> one = platform::gui::read_png(reference("organ_page_1x.png"));
    ASSERT_TRUE(one.has_value());
    PixelImage shrunk = platform::gui::scaled_down(picture(1350, 870), 900, 580);
    platform::gui::copy_area(shrunk, *one, {636, 45, 264, 455}); // the turning rotor
    const platform::gui::ImageDifference difference =
        platform::gui::compare_images(shrunk, *one, 64);
    EXPECT_LT(difference.differing_pixels, 900u * 580u / 100u);

    set_size(900, 580);
    check = platform::gui::check_picture(picture(900, 580, reference("organ_page_1x.png")),
                                         reference("organ_page_1x.png"), 8, 40);
    EXPECT_TRUE(check.passed) << check.message;
    ASSERT_EQ(view->removed(), abi::kResultOk);
}

// Where the lower manual's 1' drawbar shows its caption at scale 1.
constexpr platform::gui::PixelRect kLowerOneFootCaption{594, 360, 22, 16};

// The pointer stays where it is on the screen while the host rescales the
// editor under it: the drawbar it pointed at before is no longer under it
// and shows its caption again, not its value.
TEST_F(Vst3EditorTest, AHoverFollowsThePointerWhenTheHostRescalesTheEditorUnderIt) {
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    const std::optional<PixelImage> one = platform::gui::read_png(reference("organ_page_1x.png"));
    ASSERT_TRUE(one.has_value());
    const auto caption_differences = [&](const PixelImage& shot) {
        PixelImage caption(kLowerOneFootCaption.width, kLowerOneFootCaption.height);
        PixelImage expected = caption;
        for (int y = 0; y < caption.height; ++y) {
            for (int x = 0; x < caption.width; ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(caption.width) + std::size_t(x);
                caption.pixels[at] =
                    shot.at(kLowerOneFootCaption.x + x, kLowerOneFootCaption.y + y);
                expected.pixels[at] =
                    one->at(kLowerOneFootCaption.x + x, kLowerOneFootCaption.y + y);
            }
        }
        return platform::gui::compare_images(caption, expected, 64).differing_pixels;
    };
    parent->move_pointer_to(604, 250); // over the lower 1' drawbar
    loop.run_for(400ms);
    std::optional<PixelImage> shot = parent->screenshot(900, 580);
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(caption_differences(*shot), 20u) << "the drawbar under the pointer shows its value";

    abi::ViewRect rect{0, 0, 1350, 870};
    ASSERT_EQ(view->onSize(&rect), abi::kResultOk);
    loop.run_for(400ms);
    shot = parent->screenshot(1350, 870);
    ASSERT_TRUE(shot.has_value());
    EXPECT_LT(caption_differences(platform::gui::scaled_down(*shot, 900, 580)), 8u)
        << "its caption is back";
    ASSERT_EQ(view->removed(), abi::kResultOk);
}

// Blocks of 256 frames at 48 kHz at about a sound card's pace, with a key
// held from the first block; the level of the last eight blocks is kept.
class HeldKeyAudio {
public:
    HeldKeyAudio(PluginInstance& instance, std::int16_t key)
        : thread_([this, &instance, key] {
              auto held = RefPtr<host_side::EventList>::adopt(new host_side::EventList);
              held->note_on(0, 0, key, 0.8f);
              bool first = true;
              double sum = 0.0;
              int counted = 0;
              while (!stop_.load()) {
                  instance.process(256, first ? held.get() : nullptr);
                  first = false;
                  for (std::size_t c = 0; c < instance.channel_count(); ++c) {
                      for (float v : instance.output(c)) {
                          sum += double(v) * v;
                      }
                  }
                  if (++counted == 8) {
                      level_.store(
                          float(std::sqrt(sum / (8.0 * 256.0 * double(instance.channel_count())))));
                      sum = 0.0;
                      counted = 0;
                  }
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~HeldKeyAudio() {
        stop_.store(true);
        thread_.join();
    }
    float level() const { return level_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<float> level_{0.0f};
    std::thread thread_;
};

// Where things are on the organ page at scale 1 (window pixels).
constexpr int kUpperSixteenX = 33;
constexpr int kDrawbarBottomY = 353; // a level 8 handle
constexpr int kDrawbarTopY = 152;    // a level 0 handle
constexpr int kPresetButtonX = 283;
constexpr int kHeaderY = 22;
constexpr int kCopyX = 449;
constexpr int kPasteX = 477;

TEST_F(Vst3EditorTest, ADrawbarPresetsCopyAndPasteChangeTheHostsValuesAndTheSound) {
    if (!platform::gui::DesktopUser::available()) {
        GTEST_SKIP() << "needs xdotool and xclip";
    }
    platform::gui::DesktopUser user(*parent,
                                    [this](std::chrono::milliseconds t) { loop.run_for(t); });
    const auto value = [&](const char* id) {
        return instance->controller()->getParamNormalized(platform::host::host_number(id));
    };
    const auto settled_level = [&](const HeldKeyAudio& audio) {
        loop.run_for(600ms);
        return audio.level();
    };
    ASSERT_TRUE(instance->start(48000.0, 256));
    HeldKeyAudio audio(*instance, 60);
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->attached(parent_handle(), abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    const float full = settled_level(audio);
    ASSERT_GT(full, 0.001f) << "the held key sounds";

    // The upper 16' pulled all the way in (normalized 1 is level 8).
    ASSERT_DOUBLE_EQ(value("pos_1"), 1.0);
    user.move_to(kUpperSixteenX, kDrawbarBottomY);
    user.press();
    user.move_to(kUpperSixteenX, (kDrawbarBottomY + kDrawbarTopY) / 2);
    user.move_to(kUpperSixteenX, kDrawbarTopY - 10);
    user.release();
    EXPECT_DOUBLE_EQ(value("pos_1"), 0.0);
    const float thinner = settled_level(audio);
    EXPECT_LT(thinner, full * 0.9f) << "the 16' no longer sounds";

    // A preset found by typing its name in the browser: Bebop, 11 of 0..54.
    user.click_at(kPresetButtonX, kHeaderY);
    user.type("bebop");
    user.key("Return");
    EXPECT_NEAR(value("preset"), 11.0 / 54.0, 1e-6);
    const float bebop = settled_level(audio);
    EXPECT_GT(std::abs(bebop - thinner), thinner * 0.05f);

    // Copy, then a text put there with xclip: Bebop without its upper drawbars.
    user.click_at(kCopyX, kHeaderY);
    std::string text = user.clipboard_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 87);
    for (int n = 1; n <= 9; ++n) {
        const std::string key = "\nupper" + std::to_string(n) + " = ";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        text[at + key.size()] = '0';
    }
    user.put_on_clipboard(text);
    user.click_at(kPasteX, kHeaderY);
    EXPECT_DOUBLE_EQ(value("pos_3"), 0.0);
    EXPECT_NEAR(value("preset"), 11.0 / 54.0, 1e-6);
    EXPECT_LT(settled_level(audio), bebop * 0.2f);

    // A bad text changes nothing and shows the failure in the header.
    loop.run_for(1600ms);
    const auto accent_pixels = [&] {
        loop.run_for(100ms);
        const std::optional<PixelImage> shot = parent->screenshot(900, 580);
        return shot ? platform::gui::pixels_near(*shot, {170, 10, 240, 24}, 255, 138, 61, 40) : 0;
    };
    const std::size_t before = accent_pixels();
    user.put_on_clipboard("shopping list\neggs\n");
    user.click_at(kPasteX, kHeaderY);
    EXPECT_GT(accent_pixels(), before + 30) << "\"Paste failed\" in the accent colour";
    EXPECT_DOUBLE_EQ(value("pos_3"), 0.0);
    EXPECT_TRUE(user.all_ran());
    ASSERT_EQ(view->removed(), abi::kResultOk);
    instance->stop();
}

} // namespace
} // namespace tools::vst3_host::testing
