// The built plug-in's editor in a VST3 host's window: a view made by the
// controller, set in a frame that offers the host's run loop, attached to a
// parent window the host made while another thread processes audio, pictured,
// removed and attached again.

#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "tools/vst3_host/plug_frame.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tools::vst3_host::testing {
namespace {

using namespace std::chrono_literals;
using platform::gui::PictureCheck;
using platform::gui::PixelImage;

std::string reference(const char* name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/" + name;
}

class Vst3EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(library_in_bundle(TAVLIN_VST3_BUNDLE))) {
            GTEST_SKIP() << "the organ is not built";
        }
        if (!display.started()) {
            GTEST_SKIP() << "needs Xvfb: " << display.error();
        }
        std::string error;
        parent = platform::gui::ParentWindow::open(1700, 1100, error);
        ASSERT_TRUE(parent) << error;
        module = std::make_unique<Vst3Module>(TAVLIN_VST3_BUNDLE);
        instance = std::make_unique<PluginInstance>(*module);
        frame = RefPtr<PlugFrame>::adopt(new PlugFrame(loop));
    }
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
    PixelImage picture(int width, int height) {
        loop.run_for(400ms);
        std::optional<PixelImage> shot = parent->screenshot(width, height);
        EXPECT_TRUE(shot.has_value());
        return shot ? *shot : PixelImage(width, height);
    }

    platform::gui::PrivateDisplay display;
    std::unique_ptr<platform::gui::ParentWindow> parent;
    platform::gui::PollLoop loop;
    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<PluginInstance> instance;
    RefPtr<PlugFrame> frame;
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
            platform::gui::check_picture(picture(900, 580), reference("editor_root_1x.png"), 8, 40);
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
    const PictureCheck check = platform::gui::check_picture(
        picture(1575, 1015), reference("editor_root_1.75x.png"), 8, 60);
    EXPECT_TRUE(check.passed) << check.message;

    EXPECT_EQ(view->canResize(), abi::kResultTrue);
    abi::ViewRect wanted{0, 0, 100, 100};
    ASSERT_EQ(view->checkSizeConstraint(&wanted), abi::kResultTrue);
    EXPECT_EQ(wanted.right, 1575);
    EXPECT_EQ(wanted.bottom, 1015);
    ASSERT_EQ(view->removed(), abi::kResultOk);
}

} // namespace
} // namespace tools::vst3_host::testing
