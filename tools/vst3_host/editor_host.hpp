#pragma once

// What the editor tests of the VST3 host share: a host window on a private X
// display, the built organ loaded with one instance, and a plug frame that
// offers the test's run loop. `open` skips the test when the organ is not
// built or the display did not start.

#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "tools/vst3_host/plug_frame.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tools::vst3_host::testing {

class EditorHostTest : public ::testing::Test {
protected:
    // The caller returns when the test is skipped or failed afterwards.
    void open(int width, int height) {
        if (!std::filesystem::exists(library_in_bundle(TAVLIN_VST3_BUNDLE))) {
            GTEST_SKIP() << "the organ is not built";
        }
        if (!display.started()) {
            GTEST_SKIP() << "needs Xvfb: " << display.error();
        }
        std::string error;
        parent = platform::gui::ParentWindow::open(width, height, error);
        ASSERT_TRUE(parent) << error;
        module = std::make_unique<Vst3Module>(TAVLIN_VST3_BUNDLE);
        instance = std::make_unique<PluginInstance>(*module);
        frame = RefPtr<PlugFrame>::adopt(new PlugFrame(loop));
    }
    bool opened() { return !IsSkipped() && !HasFatalFailure(); }

    platform::gui::PrivateDisplay display;
    std::unique_ptr<platform::gui::ParentWindow> parent;
    platform::gui::PollLoop loop;
    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<PluginInstance> instance;
    RefPtr<PlugFrame> frame;
};

} // namespace tools::vst3_host::testing
