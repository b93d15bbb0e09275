/*
 * Builds the element trees of the preset bank from a `PresetBrowser`: the header's preset bar and
 * the browser panel it opens. The panel puts a fixed-width category column beside a column with
 * the search field, the character chips, the list of visible presets (or a message when none
 * match) and the key hints. The bank is read only through `entry_of`, which returns null for an
 * index past the bank, so that case shows empty text. No state is kept here; every press or
 * keystroke becomes a `PresetBrowserMessage` for the caller to handle, and the next build shows
 * the result.
 */
#include "kelvar_ui/shell/preset_views.hpp"

#include "kelvar_dsp/presets/character_tags.hpp"
#include "kelvar_dsp/presets/preset_category.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/dropdown.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/scroll_view.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/text_field.hpp"

#include <algorithm>
#include <optional>

namespace kelvar_ui::shell {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_dsp::presets::CharacterTag;
using kelvar_dsp::presets::kCharacterTagCount;
using kelvar_dsp::presets::PresetBrowser;
using kelvar_dsp::presets::PresetCategory;
using M = PresetBrowserMessage;

// The browser's own palette, used next to the theme's.
constexpr Colour kLight = Colour::rgb8(233, 235, 238);
constexpr Colour kGrey = Colour::rgb8(126, 132, 140);
constexpr Colour kSoft = Colour::rgb8(154, 160, 168);
constexpr Colour kDim = Colour::rgb8(90, 96, 104);
constexpr Colour kAccent = Colour::rgb8(255, 138, 61);
constexpr Colour kSlate = Colour::rgb8(58, 63, 70);
constexpr Colour kSearchFill = Colour::rgb8(10, 11, 13);
constexpr Colour kSearchEdge = Colour::rgb8(5, 5, 6);

// Fixed widths keep the name and category columns aligned from row to row.
constexpr float kTypePanelWidth = 176.0f;
constexpr float kRowHeight = 26.0f;
constexpr float kNameWidth = 220.0f;
constexpr float kCategoryWidth = 90.0f;

Text label_text(std::string text, float size, Colour colour) {
    return Text(std::move(text)).size(size).line_height(LINE_HEIGHT).colour(colour);
}

// Gives null when `preset` is not below the bank size, for example a `kNoPreset` index. Callers
// then show empty name and category text.
const kelvar_dsp::presets::PresetBankEntry* entry_of(const PresetBrowser& browser,
                                                     std::uint8_t preset) {
    const auto bank = browser.bank();
    return preset < bank.size() ? &bank[preset] : nullptr;
}

std::string category_text(PresetCategory category) {
    return std::string(kelvar_dsp::presets::category_name(category));
}

// Each arrow sends `Move` with only the direction: `next` true for forward, false for back.
Element<M> arrow_button(const char* glyph, bool next) {
    return Button<M>(Text(glyph).size(16.0f).line_height(LINE_HEIGHT))
        .width(SizeRule::fixed(28.0f))
        .padding({2.0f, 0.0f, 2.0f, 0.0f})
        .style(icon_button_style)
        .on_press(M{M::Move{next}});
}

// The row of the list for preset p.
Element<M> preset_row(const PresetBrowser& browser, std::uint8_t preset, bool current_row) {
    const auto* entry = entry_of(browser, preset);
    std::string name = entry ? std::string(entry->name) : std::string();
    std::string category = entry ? category_text(entry->category) : std::string();
    // Joins the entry's tag chips with a middle dot, putting the separator only before the second
    // and later chips. Chips A and B give "A · B".
    std::string tags;
    if (entry) {
        for (std::string_view tag : kelvar_dsp::presets::tag_chip_list(
                 kelvar_dsp::presets::character_tags(entry->record))) {
            tags += tags.empty() ? "" : " \u00B7 ";
            tags += tag;
        }
    }
    // Only the current row gets a coloured background on its 3-wide strip; the other rows keep the
    // default style.
    ContainerStyle strip;
    if (current_row) {
        strip.background = kAccent;
    }
    auto content = row<M>()
                       .spacing(scaled_10())
                       .width(SizeRule::fill())
                       .height(SizeRule::fill())
                       .align_items(Alignment::Centre)
                       .push(Container<M>(Space(SizeRule::fixed(3.0f), SizeRule::fill()))
                                 .width(SizeRule::fixed(3.0f))
                                 .height(SizeRule::fill())
                                 .style(strip))
                       .push(Container<M>(Text(std::move(name))
                                              .font(current_row ? FONT_UI_MEDIUM : FONT_UI)
                                              .size(12.0f)
                                              .line_height(LINE_HEIGHT)
                                              .colour(current_row ? kAccent : kSoft))
                                 .width(SizeRule::fixed(kNameWidth)))
                       .push(Container<M>(Text(std::move(category))
                                              .font(FONT_MONO)
                                              .size(10.5f)
                                              .line_height(LINE_HEIGHT)
                                              .colour(current_row ? kSoft : kDim))
                                 .width(SizeRule::fixed(kCategoryWidth)))
                       .push(label_text(std::move(tags), 11.0f, current_row ? kSoft : kGrey));
    // The whole row is one button, and pressing it sends `Select` with this row's preset index.
    return Button<M>(std::move(content))
        .width(SizeRule::fill())
        .height(SizeRule::fixed(kRowHeight))
        .padding({0.0f, scaled_10(), 0.0f, 0.0f})
        .style([current_row](ButtonStatus s) { return browser_item_style(current_row, s); })
        .on_press(M{M::Select{preset}});
}

// Builds the category column. The "All" chip counts every matching preset, and each category chip
// counts the matching presets in that category.
Element<M> type_panel(const PresetBrowser& browser) {
    const std::vector<std::uint8_t> matching = browser.matching_presets();
    auto chips = column<M>().spacing(3.0f).width(SizeRule::fill());
    chips.push(
        filter_chip(browser.category, "All", matching.size(), kelvar_dsp::presets::kAllCategories));
    for (std::uint8_t c = 0; c < kelvar_dsp::presets::kPresetCategoryCount; ++c) {
        const auto category = static_cast<PresetCategory>(c);
        const auto in_category = [&](std::uint8_t p) {
            const auto* e = entry_of(browser, p);
            return e != nullptr && e->category == category;
        };
        // A category is left out only when none of the listed presets belong to it. A category
        // whose presets are all filtered away still gets a chip, with count 0.
        if (std::none_of(browser.list.begin(), browser.list.end(), in_category)) {
            continue;
        }
        const std::size_t count =
            static_cast<std::size_t>(std::count_if(matching.begin(), matching.end(), in_category));
        chips.push(filter_chip(browser.category, category_text(category), count, c));
    }
    // The Clear button gets a press message only while a filter is set.
    std::optional<M> clear;
    if (!browser.filter_is_empty()) {
        clear = M{M::ClearFilters{}};
    }
    Element<M> clear_button =
        Button<M>(Text("Clear").size(11.0f).line_height(LINE_HEIGHT))
            .padding({1.0f, 7.0f, 1.0f, 7.0f})
            .style([](ButtonStatus s) { return browser_button_style(false, s); })
            .on_press_maybe(std::move(clear));
    // The type panel keeps a fixed width and lets its chips scroll.
    return Container<M>(titled_panel<M>("Type", std::move(clear_button),
                                        ScrollView<M>(std::move(chips))
                                            .width(SizeRule::fill())
                                            .height(SizeRule::fill())))
        .width(SizeRule::fixed(kTypePanelWidth))
        .height(SizeRule::fill());
}

// Offers a chip only for the tags whose bit is set in `offered`. A chip's dot and style show
// whether the tag's bit is also set in `wanted_tags`, and pressing it sends `ToggleTag` with the
// tag's index.
Element<M> character_row(const PresetBrowser& browser, std::uint16_t offered) {
    auto chips = row<M>().spacing(scaled_6()).align_items(Alignment::Centre);
    chips.push(label_text("Character", 11.0f, kGrey));
    for (std::uint8_t t = 0; t < kCharacterTagCount; ++t) {
        const auto tag = static_cast<CharacterTag>(t);
        if ((offered & kelvar_dsp::presets::tag_bit(tag)) == 0) {
            continue;
        }
        const bool wanted = (browser.wanted_tags & kelvar_dsp::presets::tag_bit(tag)) != 0;
        chips.push(
            Button<M>(row<M>()
                          .spacing(scaled_4())
                          .align_items(Alignment::Centre)
                          .push(accent_dot(wanted ? kAccent : kSlate))
                          .push(Text(std::string(kelvar_dsp::presets::character_tag_name(tag)))
                                    .size(11.0f)
                                    .line_height(LINE_HEIGHT)))
                .padding({2.0f, 8.0f, 2.0f, 8.0f})
                .style([wanted](ButtonStatus s) { return browser_button_style(wanted, s); })
                .on_press(M{M::ToggleTag{t}}));
    }
    return chips;
}

Element<M> presets_panel(const PresetBrowser& browser, std::uint8_t current) {
    auto body = column<M>().spacing(scaled_8()).width(SizeRule::fill()).height(SizeRule::fill());
    // Each change of the text sends the whole new text as `SetQuery`, and Enter sends `Confirm`.
    body.push(TextField<M>("Search name, type or character\u2026", browser.query)
                  .id(std::string(kelvar_dsp::presets::kPresetSearchFieldId))
                  .on_input([](std::string text) { return M{M::SetQuery{std::move(text)}}; })
                  .on_submit(M{M::Confirm{}})
                  .size(12.0f)
                  .padding({8.0f, 10.0f, 8.0f, 10.0f})
                  .width(SizeRule::fill())
                  .style(preset_search_style));
    // The tag mask is taken over the whole listed set, not over the visible presets. When no tag
    // is set, the character row is left out.
    const std::uint16_t offered =
        kelvar_dsp::presets::character_tags_of(browser.bank(), browser.list, 0);
    if (offered != 0) {
        body.push(character_row(browser, offered));
    }
    const std::vector<std::uint8_t> visible = browser.visible_presets();
    if (!visible.empty()) {
        auto rows = column<M>().width(SizeRule::fill());
        // The current preset is marked only when it is among the visible presets.
        for (std::uint8_t p : visible) {
            rows.push(preset_row(browser, p, p == current));
        }
        body.push(ScrollView<M>(std::move(rows)).width(SizeRule::fill()).height(SizeRule::fill()));
    } else {
        // Shown in place of the list when no preset is visible.
        body.push(Container<M>(label_text("No presets match. Clear the filters to see them all.",
                                          12.0f, kGrey))
                      .width(SizeRule::fill())
                      .height(SizeRule::fill())
                      .padding(Padding::all(scaled_12())));
    }
    body.push(row<M>()
                  .spacing(scaled_12())
                  .push(key_hint({"\u2191", "\u2193"}, "audition"))
                  .push(key_hint({"Enter"}, "keep"))
                  .push(key_hint({"Esc"}, "go back")));
    // The title bar shows the visible count against the listed count.
    Element<M> count = Text(preset_count_text(browser))
                           .font(FONT_MONO)
                           .size(11.0f)
                           .line_height(LINE_HEIGHT)
                           .colour(kGrey);
    return titled_panel<M>("Presets", std::move(count), std::move(body));
}

} // namespace

// Counts the visible presets against all listed ones. For example, 3 visible of 40 listed gives "3
// of 40".
std::string preset_count_text(const PresetBrowser& browser) {
    return std::to_string(browser.visible_presets().size()) + " of " +
           std::to_string(browser.list.size());
}

// A filled 5-by-5 square marks a chip's state.
BrowserElement accent_dot(Colour colour) {
    ContainerStyle style;
    style.background = colour;
    return Container<M>(Space(SizeRule::fixed(5.0f), SizeRule::fixed(5.0f)))
        .width(SizeRule::fixed(5.0f))
        .height(SizeRule::fixed(5.0f))
        .style(style);
}

// Each key gets its own boxed cell, in the order given, before the label. The keys are moved out
// of the by-value vector.
BrowserElement key_hint(std::vector<std::string> keys, std::string label) {
    auto hint = row<M>().spacing(scaled_4()).align_items(Alignment::Centre);
    for (std::string& key : keys) {
        hint.push(Container<M>(Text(std::move(key))
                                   .font(FONT_MONO)
                                   .size(10.5f)
                                   .line_height(LINE_HEIGHT)
                                   .colour(kSoft))
                      .padding({1.0f, 5.0f, 1.0f, 5.0f})
                      .style(key_hint_style()));
    }
    hint.push(label_text(std::move(label), 11.0f, kGrey));
    return hint;
}

// The chip is pressable when it has presets or is the selected category. An unselected chip with
// count 0 gets no press message, and its label is dimmed whenever the count is 0.
BrowserElement filter_chip(std::uint8_t selected, std::string label, std::size_t count,
                           std::uint8_t value) {
    const bool chosen = value == selected;
    std::optional<M> press;
    if (count > 0 || chosen) {
        press = M{M::SetCategory{value}};
    }
    return Button<M>(row<M>()
                         .spacing(scaled_6())
                         .width(SizeRule::fill())
                         .align_items(Alignment::Centre)
                         .push(accent_dot(chosen ? kAccent : kSlate))
                         .push(Text(std::move(label))
                                   .font(chosen ? FONT_UI_MEDIUM : FONT_UI)
                                   .size(12.0f)
                                   .line_height(LINE_HEIGHT)
                                   .colour(count > 0 ? kLight : kDim))
                         .push(Space(SizeRule::fill(), SizeRule::shrink()))
                         .push(Text(std::to_string(count))
                                   .font(FONT_MONO)
                                   .size(11.0f)
                                   .line_height(LINE_HEIGHT)
                                   .colour(kGrey)))
        .width(SizeRule::fill())
        .padding({5.0f, 8.0f, 5.0f, 8.0f})
        .style([chosen](ButtonStatus s) { return filter_chip_style(chosen, s); })
        .on_press_maybe(std::move(press));
}

// The background darkens toward black over the top 12% and then holds the fill colour. The border
// takes a half-transparent accent only while the field has focus.
TextFieldStyle preset_search_style(TextFieldStatus status, bool) {
    TextFieldStyle s;
    s.background =
        vertical_gradient({{0.0f, mix_colour(kSearchFill, BLACK, 0.55f)}, {0.12f, kSearchFill}});
    s.border.width = 1.0f;
    s.border.radius = CornerRadii::all(4.0f);
    s.border.colour = status == TextFieldStatus::Focused ? kAccent.with_alpha(0.5f) : kSearchEdge;
    s.icon_colour = kGrey;
    s.placeholder_colour = kGrey;
    s.value_colour = kLight;
    s.selection_colour = kAccent.with_alpha(0.35f);
    return s;
}

// Shows the name, then a "*" while modified. While a notice is given, it takes the category's
// place, drawn in the accent colour when it is an error.
BrowserElement preset_bar(const PresetBrowser& browser, std::uint8_t current, bool modified,
                          const ShellNotice* notice) {
    const auto* entry = entry_of(browser, current);
    auto content = row<M>().spacing(scaled_4()).align_items(Alignment::Centre);
    content.push(label_text(entry ? std::string(entry->name) : std::string(), 12.0f, kLight));
    if (modified) {
        content.push(label_text("*", 12.0f, kAccent));
    }
    if (notice != nullptr) {
        content.push(
            label_text(std::string(notice->text), 11.0f, notice->is_error ? kAccent : kLight));
    } else {
        content.push(Text(entry ? category_text(entry->category) : std::string())
                         .font(FONT_MONO)
                         .size(10.5f)
                         .line_height(LINE_HEIGHT)
                         .colour(kGrey));
    }
    content.push(Text(std::string(DROPDOWN_HANDLE_GLYPH))
                     .font(FONT_ICONS)
                     .size(11.0f)
                     .line_height(LINE_HEIGHT)
                     .colour(kGrey));
    // While the preset is modified, `Toggle` carries `kNoPreset`; otherwise it carries `current`.
    const std::uint8_t from = modified ? kelvar_dsp::presets::kNoPreset : current;
    return row<M>()
        .spacing(2.0f)
        .width(SizeRule::fill())
        .align_items(Alignment::Centre)
        .push(arrow_button("\u2039", false))
        .push(Button<M>(std::move(content))
                  .width(SizeRule::fill())
                  .padding({4.0f, 6.0f, 4.0f, 6.0f})
                  .style(icon_button_style)
                  .on_press(M{M::Toggle{from}}))
        .push(arrow_button("\u203A", true));
}

// Puts the type panel at the left and the presets panel at the right, 3 apart.
BrowserElement preset_browser(const PresetBrowser& browser, std::uint8_t current) {
    return row<M>()
        .spacing(3.0f)
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .push(type_panel(browser))
        .push(presets_panel(browser, current));
}

} // namespace kelvar_ui::shell
