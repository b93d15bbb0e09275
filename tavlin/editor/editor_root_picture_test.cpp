// The editor's root view painted at scale 1 and 1.75, against the committed
// reference pictures, and its Tick.

#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "tavlin/editor/testing_editor_root.hpp"

#include <gtest/gtest.h>
#include <utility>

namespace tavlin {
namespace {

std::string reference(const char* name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/" + name;
}

TEST(EditorRootPicture, MatchesTheReferencesAtBothScales) {
    const std::pair<float, const char*> cases[] = {{1.0f, "editor_root_1x.png"},
                                                   {1.75f, "editor_root_1.75x.png"}};
    for (const auto& [scale, name] : cases) {
        testing::EditorRootFrame frame(scale);
        frame.repaint();
        const platform::gui::PictureCheck check =
            platform::gui::check_picture(frame.image, reference(name));
        EXPECT_TRUE(check.passed) << check.message;
    }
}

TEST(EditorRoot, TheRefreshEventIsATickThatRedraws) {
    testing::EditorRootFrame frame(1.0f);
    frame.repaint();
    EXPECT_FALSE(frame.runtime.redraw_requested());
    frame.runtime.dispatch(platform::gui::UiEvent::of(platform::gui::EventKind::Refresh), {});
    EXPECT_TRUE(frame.runtime.redraw_requested());
    frame.repaint();
    // A real window event at the window's origin is no Tick.
    frame.runtime.dispatch(platform::gui::UiEvent::pointer_moved({0.0f, 0.0f}), {});
    EXPECT_FALSE(frame.runtime.redraw_requested());
}

} // namespace
} // namespace tavlin
