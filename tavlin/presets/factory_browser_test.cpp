/*
 * Checks the factory preset browser end to end: its starting state, the character tags read from
 * the bank, the word, tag and category filters, stepping through visible presets, and the open,
 * audition, cancel and confirm flow. Each test starts from a fresh factory_preset_browser() and
 * drives it through update() messages; the one exception is wanted_tags, which is set directly.
 * update() takes a message and the preset loaded now, and returns a PresetBrowserOutcome that
 * names the preset to load, if any. kBrowserOrder holds all 55 bank indices, 0 to 54, so it is
 * both the full list and the expected result whenever nothing is filtered out.
 */
#include "kelvar_dsp/presets/character_tags.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/factory_browser.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlin::presets {
namespace {

using kelvar_dsp::presets::character_tags;
using kelvar_dsp::presets::character_tags_of;
using kelvar_dsp::presets::CharacterTag;
using kelvar_dsp::presets::kNoPreset;
using kelvar_dsp::presets::PresetBrowser;
using kelvar_dsp::presets::PresetBrowserMessage;
using kelvar_dsp::presets::PresetBrowserOutcome;
using kelvar_dsp::presets::tag_bit;
using kelvar_dsp::presets::tag_chip_list;
using Indices = std::vector<std::uint8_t>;
using M = PresetBrowserMessage;

// Every preset in browser order: by category, bank order inside one.
const Indices kBrowserOrder{0,  21, 43, 44, 9,  31, 34, 46, 54, 1,  2,  3,  4,  5,
                            6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 19, 20, 22, 23,
                            24, 26, 27, 39, 41, 42, 45, 47, 48, 49, 50, 28, 36, 37,
                            18, 38, 17, 30, 40, 52, 29, 53, 25, 32, 33, 35, 51};

// These masks are combined with | to form wanted_tags values and expected tag sets.
constexpr std::uint16_t kBright = tag_bit(CharacterTag::Bright);
constexpr std::uint16_t kDark = tag_bit(CharacterTag::Dark);
constexpr std::uint16_t kShort = tag_bit(CharacterTag::Short);
constexpr std::uint16_t kSustained = tag_bit(CharacterTag::Sustained);
constexpr std::uint16_t kWide = tag_bit(CharacterTag::Wide);

TEST(FactoryBrowser, StartsClosedWithoutFiltersOverTheWholeBank) {
    const PresetBrowser browser = factory_preset_browser();
    EXPECT_EQ(browser.list, kBrowserOrder);
    EXPECT_EQ(browser.query, "");
    EXPECT_EQ(browser.wanted_tags, 0);
    // 255 is the state with no category chosen: ClearFilters restores it, and filter_is_empty()
    // holds with it.
    EXPECT_EQ(browser.category, 255);
    EXPECT_FALSE(browser.open);
    EXPECT_EQ(browser.opened_from, kNoPreset);
    EXPECT_TRUE(browser.filter_is_empty());
    EXPECT_EQ(browser.visible_presets(), kBrowserOrder);
}

TEST(FactoryBrowser, CharacterTagsOfTheBank) {
    // The union of the tags over all presets has five tags. Evolving and Inharmonic are on no
    // preset, which the "a tag no preset has" case below relies on.
    EXPECT_EQ(character_tags_of(factory_preset_browser().bank(), kBrowserOrder, 0),
              kBright | kDark | kShort | kSustained | kWide);
    // tag_chip_list names the tags in tag order.
    EXPECT_EQ(character_tags(FactoryPreset::record(2)), kDark | kShort | kWide);
    EXPECT_EQ(tag_chip_list(character_tags(FactoryPreset::record(2))),
              (std::vector<std::string_view>{"Dark", "Short", "Wide"}));
    EXPECT_EQ(character_tags(FactoryPreset::record(20)), kShort); // Funk Comp
    EXPECT_EQ(character_tags(FactoryPreset::record(0)), kDark | kSustained | kWide);
    // With all 16 bits set, the chip list still has only the seven tag names. Index 5 in that
    // order is Wide, which matches ToggleTag{5} below.
    EXPECT_EQ(tag_chip_list(0xffff),
              (std::vector<std::string_view>{"Bright", "Dark", "Short", "Sustained", "Evolving",
                                             "Wide", "Inharmonic"}));
}

// Each case sets the query, then the tag mask, then the category, and checks both lists.
// visible_presets() applies all three filters, while matching_presets() and matches() ignore the
// category.
TEST(FactoryBrowser, FiltersAndWordSearch) {
    struct Query {
        const char* what;
        std::string query;
        std::uint16_t tags;
        std::uint8_t category;
        Indices visible;
        Indices matching; // whatever the category
    };
    const Indices keys_short{2, 10, 11, 20, 22, 50};
    const Indices dark{0, 21, 43, 44, 2, 8, 10, 11, 12, 19, 50, 35};
    const Indices wide{0,  9,  31, 34, 46, 1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12,
                       13, 14, 15, 16, 19, 22, 23, 24, 26, 27, 41, 42, 45, 47, 48, 49,
                       50, 36, 37, 18, 38, 17, 30, 40, 52, 29, 53, 25, 32, 33, 35, 51};
    // Queries are trimmed, compared without regard to case using Unicode lower-casing, and can
    // match part of a word, a tag name or a category name. A query made only of white space,
    // including a tab and an ideographic space, filters nothing. When several tags are wanted, all
    // of them must be present: record 20 is tagged only Short, yet it is missing from the
    // Bright|Short result. The last case shows the category intersecting the word match, so
    // nothing is visible although three presets match.
    const Query queries[] = {
        {"letters with blanks around them", " JAZ ", 0, 255, {2, 10}, {2, 10}},
        {"two words", "keys short", 0, 255, keys_short, keys_short},
        {"a tag as a word", "dark", 0, 255, dark, dark},
        {"a category in capitals", "FX", 0, 255, {25, 32, 33, 35, 51}, {25, 32, 33, 35, 51}},
        {"part of a category name", "bell", 0, 255, {36, 37}, {36, 37}},
        {"a hyphenated name", "lo-fi", 0, 255, {45}, {45}},
        {"the Kelvin sign lower-cases to k", "\u212A\u0045YS SHORT", 0, 255, keys_short,
         keys_short},
        {"white space only", " \t\u3000", 0, 255, kBrowserOrder, kBrowserOrder},
        {"nothing matches", "xyz", 0, 255, {}, {}},
        {"wanted tag", "", kWide, 255, wide, wide},
        {"two wanted tags",
         "",
         kBright | kShort,
         255,
         {9, 34, 46, 36, 37, 32},
         {9, 34, 46, 36, 37, 32}},
        {"a tag no preset has", "", tag_bit(CharacterTag::Evolving), 255, {}, {}},
        {"category", "", 0, 11, {29, 53}, kBrowserOrder},
        {"category and word", "gospel", 0, 3, {4, 27, 49}, {4, 27, 49}},
        {"category whose presets the word drops", "organ", 0, 5, {}, {21, 1, 25}},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.what);
        // Each case gets a fresh browser, so no filter carries over from the previous case.
        PresetBrowser browser = factory_preset_browser();
        browser.update({M::SetQuery{q.query}}, 0);
        // Setting the public field directly applies a whole mask at once instead of toggling tag
        // by tag.
        browser.wanted_tags = q.tags;
        browser.update({M::SetCategory{q.category}}, 0);
        EXPECT_EQ(browser.visible_presets(), q.visible);
        EXPECT_EQ(browser.matching_presets(), q.matching);
        // matches() must agree with the matching list for every preset in the bank.
        for (std::uint8_t preset : kBrowserOrder) {
            const bool listed =
                std::find(q.matching.begin(), q.matching.end(), preset) != q.matching.end();
            EXPECT_EQ(browser.matches(preset), listed) << int(preset);
        }
    }
    // Wide drops Funk Comp and keeps Init.
    PresetBrowser browser = factory_preset_browser();
    // Index 5 is Wide. Record 20 is tagged only Short, and record 0 carries Wide.
    browser.update({M::ToggleTag{5}}, 0);
    EXPECT_FALSE(browser.matches(20));
    EXPECT_TRUE(browser.matches(0));
    // 55 is one past the last bank index, so it matches nothing.
    EXPECT_FALSE(browser.matches(55));
}

// A blank query still counts as an empty filter. Choosing a tag or a category makes the filter
// non-empty, and toggling the same tag twice clears it again.
TEST(FactoryBrowser, FilterIsEmptyUntilSomethingIsChosen) {
    PresetBrowser browser = factory_preset_browser();
    browser.update({M::SetQuery{"   "}}, 0);
    EXPECT_TRUE(browser.filter_is_empty());
    browser.update({M::ToggleTag{1}}, 0);
    EXPECT_FALSE(browser.filter_is_empty());
    browser.update({M::ToggleTag{1}}, 0);
    EXPECT_TRUE(browser.filter_is_empty());
    browser.update({M::SetCategory{3}}, 0);
    EXPECT_FALSE(browser.filter_is_empty());
    browser.update({M::SetQuery{"jazz"}}, 0);
    browser.update({M::ToggleTag{2}}, 0);
    // ClearFilters loads nothing and resets the query, the tags and the category together, even
    // when all three are set.
    EXPECT_EQ(browser.update({M::ClearFilters{}}, 0), PresetBrowserOutcome{});
    EXPECT_TRUE(browser.filter_is_empty());
    EXPECT_EQ(browser.query, "");
    EXPECT_EQ(browser.wanted_tags, 0);
    EXPECT_EQ(browser.category, 255);
}

// Move steps from the current preset to its neighbour among the visible presets and wraps at both
// ends. If the current preset is hidden or past the bank, either direction gives the first visible
// preset. If nothing is visible, the step runs over the whole browser order instead.
TEST(FactoryBrowser, MovingStepsThroughTheVisiblePresets) {
    struct Step {
        const char* what;
        std::string query;
        std::uint8_t category;
        std::uint8_t current;
        bool next;
        std::uint8_t loads;
    };
    // In kBrowserOrder, 44 sits between 43 and 9, so the "xyz" cases load 9 going forward and 43
    // going back. With category 11, only 29 and 53 are visible, so each steps to the other.
    const Step steps[] = {
        {"next in the whole list", "", 255, 0, true, 21},
        {"previous in the whole list", "", 255, 21, false, 0},
        {"next from the last wraps", "", 255, 51, true, 0},
        {"previous from the first wraps", "", 255, 0, false, 51},
        {"next among visible", "", 11, 29, true, 53},
        {"next from the last visible wraps", "", 11, 53, true, 29},
        {"previous from the first visible wraps", "", 11, 29, false, 53},
        {"a hidden current gives the first visible", "", 11, 5, true, 29},
        {"backwards as well", "", 11, 5, false, 29},
        {"nothing visible walks the whole list", "xyz", 255, 44, true, 9},
        {"and back", "xyz", 255, 44, false, 43},
        {"a current past the bank", "jaz", 255, 255, true, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        PresetBrowser browser = factory_preset_browser();
        browser.update({M::SetQuery{s.query}}, s.current);
        browser.update({M::SetCategory{s.category}}, s.current);
        // This copy of the state before Move lets the check below confirm that moving leaves the
        // browser open or closed as it was.
        const PresetBrowser before = browser;
        EXPECT_EQ(browser.update({M::Move{s.next}}, s.current), PresetBrowserOutcome{s.loads});
        EXPECT_EQ(browser.open, before.open);
    }
}

// Opening records the preset it was opened from. Select and Reload load a preset while the browser
// stays open. Cancel loads the recorded preset back only when it is a real preset that differs
// from the current one, and then forgets it.
TEST(FactoryBrowser, OpeningAuditioningAndGoingBack) {
    PresetBrowser browser = factory_preset_browser();
    // Opening focuses the search field and remembers where it came from.
    EXPECT_EQ(browser.update({M::Toggle{7}}, 7), (PresetBrowserOutcome{kNoPreset, true}));
    EXPECT_TRUE(browser.open);
    EXPECT_EQ(browser.opened_from, 7);
    // Clicks audition without closing.
    EXPECT_EQ(browser.update({M::Select{12}}, 7), PresetBrowserOutcome{12});
    EXPECT_TRUE(browser.open);
    // Reload loads the current preset again, here 12.
    EXPECT_EQ(browser.update({M::Reload{}}, 12), PresetBrowserOutcome{12});
    // Cancel after auditioning goes back.
    EXPECT_EQ(browser.update({M::Cancel{}}, 12), PresetBrowserOutcome{7});
    EXPECT_FALSE(browser.open);
    EXPECT_EQ(browser.opened_from, kNoPreset);

    // Cancel when nothing changed loads nothing; so does cancel of a browser
    // opened from a modified sound.
    browser.update({M::Toggle{7}}, 7);
    // The current preset equals opened_from, so there is nothing to go back to.
    EXPECT_EQ(browser.update({M::Cancel{}}, 7), PresetBrowserOutcome{});
    // Toggle's argument becomes opened_from, not the current preset. Opened with kNoPreset while 7
    // is loaded, a Cancel made with 12 loaded still loads nothing.
    browser.update({M::Toggle{kNoPreset}}, 7);
    EXPECT_EQ(browser.update({M::Cancel{}}, 12), PresetBrowserOutcome{});

    // Toggle closes an open browser; Close keeps where it was opened from.
    browser.update({M::Toggle{3}}, 3);
    // While the browser is open, Toggle closes it whatever its argument: 9 is ignored and
    // opened_from stays 3.
    EXPECT_EQ(browser.update({M::Toggle{9}}, 3), PresetBrowserOutcome{});
    EXPECT_FALSE(browser.open);
    EXPECT_EQ(browser.opened_from, 3);
    browser.update({M::Toggle{4}}, 4);
    // Close, unlike Cancel, keeps opened_from.
    browser.update({M::Close{}}, 4);
    EXPECT_FALSE(browser.open);
    EXPECT_EQ(browser.opened_from, 4);
}

// Confirm always closes the browser. It loads a preset only when the browser was open and the
// current preset is filtered out; it then loads the first visible preset, which is 2 for "jazz".
// With nothing visible, it loads nothing.
TEST(FactoryBrowser, ConfirmKeepsAVisibleCurrentPreset) {
    struct Case {
        const char* what;
        std::string query;
        bool open;
        std::uint8_t current;
        std::uint8_t loads;
    };
    const Case cases[] = {
        {"closed: nothing", "jazz", false, 5, kNoPreset},
        {"current still visible", "jazz", true, 10, kNoPreset},
        {"current filtered out", "jazz", true, 5, 2},
        {"nothing visible", "xyz", true, 5, kNoPreset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetBrowser browser = factory_preset_browser();
        // Opening with the current preset sets opened_from, and the last check expects it to
        // survive Confirm. A browser that was never opened keeps kNoPreset.
        if (c.open) {
            browser.update({M::Toggle{c.current}}, c.current);
        }
        browser.update({M::SetQuery{c.query}}, c.current);
        EXPECT_EQ(browser.update({M::Confirm{}}, c.current), PresetBrowserOutcome{c.loads});
        EXPECT_FALSE(browser.open);
        EXPECT_EQ(browser.opened_from, c.open ? c.current : kNoPreset);
    }
}

} // namespace
} // namespace tavlin::presets
