// The editor painted at scale 1 and 1.75 against the committed reference
// pictures: the organ page as it opens, and the preset browser open with a
// character and a category chosen.

#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <gtest/gtest.h>

namespace tavlin::editor {
namespace {

using kelvar_dsp::presets::PresetBrowserMessage;
using testing::EditorFrame;

std::string reference(const std::string& name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/editor/" + name;
}

void check(EditorFrame& frame, const std::string& name) {
    frame.repaint();
    const platform::gui::PictureCheck result =
        platform::gui::check_picture(frame.image, reference(name), 16, 60);
    EXPECT_TRUE(result.passed) << name << ": " << result.message;
}

GuiMessage browse(PresetBrowserMessage::Variant m) {
    return GuiMessage::shell(ShellMessage::browser(PresetBrowserMessage{std::move(m)}));
}

class EditorPicture : public ::testing::TestWithParam<float> {
protected:
    std::string suffix() const { return GetParam() == 1.0f ? "_1x.png" : "_1.75x.png"; }
};

// At the host's scale: the whole editor grows.
TEST_P(EditorPicture, OrganPage) {
    EditorFrame frame(GetParam());
    frame.tick();
    check(frame, "organ_page" + suffix());
}

TEST_P(EditorPicture, BrowserWithAFilter) {
    EditorFrame frame(GetParam());
    frame.send(browse(PresetBrowserMessage::Select{3}));
    frame.send(browse(PresetBrowserMessage::Toggle{3}));
    frame.send(browse(PresetBrowserMessage::SetCategory{3}));
    frame.send(browse(PresetBrowserMessage::ToggleTag{0}));
    frame.send(browse(PresetBrowserMessage::Select{5}));
    frame.tick();
    check(frame, "browser_filtered" + suffix());
}

// A window the user made larger: the layout spreads with the UI scale.
TEST(EditorPictureResized, OrganPageInALargerWindow) {
    EditorFrame frame(1.0f);
    frame.resize_window({1575.0f, 1015.0f});
    frame.tick();
    check(frame, "organ_page_window_1.75x.png");
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorPicture, ::testing::Values(1.0f, 1.75f));

} // namespace
} // namespace tavlin::editor
