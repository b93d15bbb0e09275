/*
 * Tests the preset bar and the preset browser views by painting them into a recording painter and
 * pressing the spot where a given text was drawn. `bank` supplies a fixed four-entry bank,
 * `texts_of` paints a driver's widget and returns every drawn text, `find` looks one up by exact
 * match, and `press_on` puts the pointer on that text, presses, releases and returns what the
 * release published. Each check builds a fresh Driver from a view function's widget at a given
 * origin and size.
 */
#include "kelvar_ui/shell/preset_views.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelvar_ui::shell {
namespace {

using kelvar_dsp::presets::PresetBankEntry;
using kelvar_dsp::presets::PresetBrowser;
using kelvar_dsp::presets::PresetCategory;
using platform::gui::Point;
using platform::gui::RecordedText;
using M = PresetBrowserMessage;
using Driver = kelvar_ui::testing::WidgetDriver<M>;

// A function-local static, so every test shares one bank whose storage outlives the browsers built
// over it: one Init, one Bass and two Lead entries, and nothing in Percussion.
const std::array<PresetBankEntry, 4>& bank() {
    static const std::array<PresetBankEntry, 4> entries{{
        {"init", "Init", PresetCategory::Init, {}},
        {"b1", "Deep Bass", PresetCategory::Bass, {}},
        {"l1", "Thin Lead", PresetCategory::Lead, {}},
        {"l2", "Fat Lead", PresetCategory::Lead, {}},
    }};
    return entries;
}

std::vector<RecordedText> texts_of(const Driver& driver) {
    platform::gui::RecordingPainter painter;
    platform::gui::PaintContext context;
    // Well larger than any widget size these tests use (at most 800 by 400).
    context.viewport = {0.0f, 0.0f, 2000.0f, 2000.0f};
    driver.paint(painter, context);
    return painter.texts();
}

const RecordedText* find(const std::vector<RecordedText>& texts, std::string_view text) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const RecordedText& t) { return t.text == text; });
    // The pointer is into `texts`, so it is only valid while that vector lives; callers keep the
    // vector or use the result within the same full expression.
    return it == texts.end() ? nullptr : &*it;
}

// Presses the element that shows `text` and returns what that published.
std::vector<M> press_on(Driver& driver, std::string_view text) {
    const auto texts = texts_of(driver);
    const RecordedText* t = find(texts, text);
    // EXPECT rather than ASSERT because this helper returns a value; a missing text fails the test
    // and the caller then sees no messages.
    EXPECT_NE(t, nullptr) << text;
    if (t == nullptr) {
        return {};
    }
    // Texts here start at their position; a point just inside the first glyph.
    driver.move_to({t->position.x + 3.0f, t->position.y + t->line_height / 2.0f});
    driver.press();
    // Only the release's messages are returned.
    return driver.release();
}

// Index 2 is "Thin Lead". Unmodified, the bar shows no "*", shows its category, toggles the
// browser from preset 2, and the element drawn with the escaped glyph publishes Move{true}.
// Modified, the toggle carries kNoPreset instead.
TEST(PresetBar, ShowsTheModifiedMarkAndOpensTheBrowserFromNowhereThen) {
    const PresetBrowser browser(bank());
    // Arguments after the browser: the current preset index, the modified flag and no notice.
    Driver plain(preset_bar(browser, 2, false, nullptr), {0, 0}, {360, 28});
    EXPECT_EQ(find(texts_of(plain), "*"), nullptr);
    EXPECT_NE(find(texts_of(plain), "Lead"), nullptr) << "the category";
    EXPECT_EQ(press_on(plain, "Thin Lead"), std::vector<M>{M{M::Toggle{2}}});
    EXPECT_EQ(press_on(plain, "\u203A"), std::vector<M>{M{M::Move{true}}});

    Driver modified(preset_bar(browser, 2, true, nullptr), {0, 0}, {360, 28});
    EXPECT_NE(find(texts_of(modified), "*"), nullptr);
    EXPECT_EQ(press_on(modified, "Thin Lead"),
              std::vector<M>{M{M::Toggle{kelvar_dsp::presets::kNoPreset}}})
        << "a later Cancel loads nothing";
}

// Index 1 is "Deep Bass"; with a notice the category text "Bass" is not drawn at all. An error
// notice is drawn in ACCENT and any other notice in TEXT_PRIMARY.
TEST(PresetBar, ANoticeTakesThePlaceOfTheCategoryInItsColour) {
    const PresetBrowser browser(bank());
    const ShellNotice failed{"Copy failed", true, {}};
    Driver failing(preset_bar(browser, 1, false, &failed), {0, 0}, {360, 28});
    const auto texts = texts_of(failing);
    EXPECT_EQ(find(texts, "Bass"), nullptr);
    ASSERT_NE(find(texts, "Copy failed"), nullptr);
    EXPECT_EQ(find(texts, "Copy failed")->colour, theme::ACCENT);
    const ShellNotice pasted{"Pasted", false, {}};
    Driver fine(preset_bar(browser, 1, false, &pasted), {0, 0}, {360, 28});
    EXPECT_EQ(find(texts_of(fine), "Pasted")->colour, theme::TEXT_PRIMARY);
}

// With no filters all four entries count ("4 of 4") and Clear publishes nothing. Pressing a chip
// or an entry publishes its index; "Fat Lead" is bank index 3.
TEST(PresetBrowserView, CountsChipsAndTheEmptyList) {
    PresetBrowser browser(bank());
    Driver cleared(preset_browser(browser, 0), {0, 0}, {800, 400});
    EXPECT_NE(find(texts_of(cleared), "4 of 4"), nullptr);
    EXPECT_TRUE(press_on(cleared, "Clear").empty()) << "nothing to clear";
    EXPECT_EQ(press_on(cleared, "Lead"), std::vector<M>{M{M::SetCategory{2}}});
    EXPECT_EQ(press_on(cleared, "Fat Lead"), std::vector<M>{M{M::Select{3}}});
    EXPECT_EQ(find(texts_of(cleared), "Percussion"), nullptr) << "no chip for an empty category";

    // A query that matches nothing: every chip but the selected one is dead.
    browser.query = "organ";
    browser.category = 2;
    Driver nothing(preset_browser(browser, 0), {0, 0}, {800, 400});
    const auto texts = texts_of(nothing);
    EXPECT_NE(find(texts, "0 of 4"), nullptr);
    EXPECT_NE(find(texts, "No presets match. Clear the filters to see them all."), nullptr);
    // An unselected chip with no matches publishes nothing when pressed.
    EXPECT_TRUE(press_on(nothing, "Bass").empty());
    EXPECT_EQ(press_on(nothing, "Lead"), std::vector<M>{M{M::SetCategory{2}}})
        << "the selected chip can still be pressed";
    EXPECT_EQ(press_on(nothing, "Clear"), std::vector<M>{M{M::ClearFilters{}}});
}

} // namespace
} // namespace kelvar_ui::shell
