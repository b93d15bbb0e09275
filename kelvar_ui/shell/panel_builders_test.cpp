#include "kelvar_ui/shell/panel_builders.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace kelvar_ui::shell {
namespace {

// The texts a section caption paints.
std::vector<std::string> caption_texts(std::string_view caption) {
    kelvar_ui::testing::WidgetDriver<int> driver(section_caption<int>(caption), {0, 0}, {300, 40});
    platform::gui::RecordingPainter painter;
    platform::gui::PaintContext context;
    context.viewport = {0.0f, 0.0f, 300.0f, 40.0f};
    driver.paint(painter, context);
    std::vector<std::string> texts;
    for (const platform::gui::RecordedText& text : painter.texts()) {
        texts.push_back(text.text);
    }
    return texts;
}

TEST(SectionCaption, ShowsTheTextInUnicodeCapitals) {
    struct Case {
        std::string_view caption;
        std::string shown;
    };
    const Case cases[] = {
        {"Upper", "UPPER"},
        {"Percussion & click", "PERCUSSION & CLICK"},
        {"é", "É"},
        // The full mapping: one sharp s is two capitals.
        {"ß", "SS"},
        {"Fuß", "FUSS"},
        // The lower-case digraph takes the capital digraph, not the title case.
        {"ǆ", "Ǆ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caption_texts(c.caption), std::vector<std::string>{c.shown}) << c.caption;
    }
}

} // namespace
} // namespace kelvar_ui::shell
