/*
 * Implements the browser model: ordering the bank by category, filtering presets by category,
 * wanted tags and query words, stepping through what is visible, and applying one message at a
 * time. The constructor builds `list` once, and every later filter walks that list. Each candidate
 * goes through matches_words, which checks tags first and only then searches a lower-case text
 * built from the name, the category name and the tag names. update dispatches on the message
 * alternative, changes the public state fields and returns the preset to load, worked out from
 * that state and `current`.
 */
#include "kelvar_dsp/presets/preset_browser.hpp"

#include "kelvar_dsp/presets/character_tags.hpp"
#include "kelvar_dsp/presets/unicode_text.hpp"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace kelvar_dsp::presets {

namespace {

// The query's words, lower case.
std::vector<std::string> query_words(std::string_view query) {
    // Lower-casing the whole query before splitting makes the words comparable with the lower-case
    // search text, so case never affects a match.
    const std::string lower = to_lower_case(query);
    std::vector<std::string> words;
    // Each word is copied into its own string, so the result does not depend on `lower`, which
    // dies on return.
    for (std::string_view word : split_white_space(lower)) {
        words.emplace_back(word);
    }
    return words;
}

// Name, category and tag names, lower case, one space between them.
std::string search_text(const PresetBankEntry& entry, std::uint16_t tags) {
    // The pieces are joined with single spaces. For a name "Soft Pad" in Pad with no tags, the
    // text becomes "soft pad pad" once lower-cased.
    std::string text(entry.name);
    text += ' ';
    text += category_name(entry.category);
    for (std::string_view tag : tag_chip_list(tags)) {
        text += ' ';
        text += tag;
    }
    return to_lower_case(text);
}

} // namespace

// The outer loop runs over categories, so the result is grouped in `categories` order, and each
// group keeps `presets` order. For entries 0:Pad, 1:Bass, 2:Pad with categories {Bass, Pad}, the
// result is {1, 0, 2}. Duplicates in either span repeat presets, and cost is categories times
// presets.
std::vector<std::uint8_t> presets_by_category(std::span<const PresetBankEntry> bank,
                                              std::span<const std::uint8_t> presets,
                                              std::span<const std::uint8_t> categories) {
    std::vector<std::uint8_t> ordered;
    for (std::uint8_t category : categories) {
        for (std::uint8_t preset : presets) {
            if (preset < bank.size() &&
                static_cast<std::uint8_t>(bank[preset].category) == category) {
                ordered.push_back(preset);
            }
        }
    }
    return ordered;
}

PresetBrowser::PresetBrowser(std::span<const PresetBankEntry> bank) : bank_(bank) {
    // Indices are bytes and 255 means none, so a bank lists at most 255 sounds.
    std::vector<std::uint8_t> every_preset(std::min<std::size_t>(bank.size(), kNoPreset));
    // This fills 0..n-1. With n capped at 255 the last index is 254, which fits a byte and never
    // equals kNoPreset.
    std::iota(every_preset.begin(), every_preset.end(), std::uint8_t{0});
    // Only codes 0..12 are offered, in enum order, so an entry whose category code lies outside
    // that range never reaches `list`.
    std::vector<std::uint8_t> every_category(kPresetCategoryCount);
    std::iota(every_category.begin(), every_category.end(), std::uint8_t{0});
    list = presets_by_category(bank, every_preset, every_category);
}

bool PresetBrowser::matches_words(std::uint8_t preset, std::span<const std::string> words) const {
    // Rejects kNoPreset and any other index past the bank.
    if (preset >= bank_.size()) {
        return false;
    }
    const PresetBankEntry& entry = bank_[preset];
    const std::uint16_t tags = character_tags(entry.record);
    // Any wanted bit missing from the preset's tags rejects it before the text is built. Wanted
    // 0b0101 passes tags 0b0111 but fails tags 0b0011, where bit 2 is missing.
    if ((wanted_tags & ~tags) != 0) {
        return false;
    }
    const std::string text = search_text(entry, tags);
    // Each word is a substring test, so "pa" matches "pad". A query with no words passes every
    // preset that has the wanted tags.
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return text.find(word) != std::string::npos;
    });
}

bool PresetBrowser::matches(std::uint8_t preset) const {
    // Splits the query on every call; filtered splits it once for the whole list instead.
    return matches_words(preset, query_words(query));
}

std::vector<std::uint8_t> PresetBrowser::filtered(bool by_category) const {
    const std::vector<std::string> words = query_words(query);
    std::vector<std::uint8_t> presets;
    // Walking `list` keeps the result in browser order.
    for (std::uint8_t preset : list) {
        // The category test is skipped when by_category is false or the filter holds
        // kAllCategories. A category code that no entry has leaves the result empty.
        const bool in_category = !by_category || category == kAllCategories ||
                                 (preset < bank_.size() &&
                                  static_cast<std::uint8_t>(bank_[preset].category) == category);
        if (in_category && matches_words(preset, words)) {
            presets.push_back(preset);
        }
    }
    return presets;
}

std::vector<std::uint8_t> PresetBrowser::visible_presets() const {
    return filtered(true);
}

std::vector<std::uint8_t> PresetBrowser::matching_presets() const {
    return filtered(false);
}

bool PresetBrowser::filter_is_empty() const {
    // A query of only white space counts as empty, consistent with it yielding no words.
    return trim_white_space(query).empty() && category == kAllCategories && wanted_tags == 0;
}

std::uint8_t PresetBrowser::step(bool next, std::uint8_t current) const {
    // When the filters hide everything, stepping falls back to the whole list so Move still
    // changes the preset.
    std::vector<std::uint8_t> presets = visible_presets();
    if (presets.empty()) {
        presets = list;
    }
    if (presets.empty()) {
        return kNoPreset;
    }
    const auto found = std::find(presets.begin(), presets.end(), current);
    // A current preset that is not among them, kNoPreset included, goes to the first one.
    if (found == presets.end()) {
        return presets.front();
    }
    const auto i = static_cast<std::size_t>(found - presets.begin());
    const std::size_t n = presets.size();
    // Adding n before subtracting avoids unsigned wrap at i = 0. With n = 4, previous from i = 0
    // gives (0 + 3) % 4 = 3, and next from i = 3 gives 0.
    return presets[next ? (i + 1) % n : (i + n - 1) % n];
}

PresetBrowserOutcome PresetBrowser::update(const PresetBrowserMessage& message,
                                           std::uint8_t current) {
    using M = PresetBrowserMessage;
    // The final else asserts the type is ClearFilters, so a new alternative added to the variant
    // without its own branch fails to compile.
    return std::visit(
        [&](const auto& m) -> PresetBrowserOutcome {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, M::Toggle>) {
                // Toggling an open browser closes it, ignores m.from and leaves opened_from as it
                // was.
                if (open) {
                    open = false;
                    return {};
                }
                open = true;
                opened_from = m.from;
                return {.focus_search = true};
            } else if constexpr (std::is_same_v<T, M::Close>) {
                open = false;
                return {};
            } else if constexpr (std::is_same_v<T, M::Cancel>) {
                // Nothing is loaded when current already is the preset opened from. Cancel also
                // acts on a closed browser and always clears opened_from.
                const std::uint8_t back = opened_from != current ? opened_from : kNoPreset;
                open = false;
                opened_from = kNoPreset;
                return {.load = back};
            } else if constexpr (std::is_same_v<T, M::Reload>) {
                // Reload changes no state.
                return {.load = current};
            } else if constexpr (std::is_same_v<T, M::SetQuery>) {
                // The raw text is stored; it is split into words only when filtering.
                query = m.text;
                return {};
            } else if constexpr (std::is_same_v<T, M::Confirm>) {
                // Confirm on a closed browser changes nothing and loads nothing.
                if (!open) {
                    return {};
                }
                open = false;
                const std::vector<std::uint8_t> visible = visible_presets();
                // The current preset stays when it is still visible or when nothing is visible;
                // otherwise the first visible preset loads. With visible {4, 7} and current 2, the
                // load is 4.
                const bool keep = visible.empty() || std::find(visible.begin(), visible.end(),
                                                               current) != visible.end();
                return {.load = keep ? kNoPreset : visible.front()};
            } else if constexpr (std::is_same_v<T, M::Select>) {
                // The index is passed on unchecked and the browser stays open.
                return {.load = m.preset};
            } else if constexpr (std::is_same_v<T, M::Move>) {
                return {.load = step(m.next, current)};
            } else if constexpr (std::is_same_v<T, M::SetCategory>) {
                category = m.category;
                return {};
            } else if constexpr (std::is_same_v<T, M::ToggleTag>) {
                // Only bits 0..15 exist in wanted_tags, so larger tags are ignored. XOR means a
                // second toggle restores the bit.
                if (m.tag < 16) {
                    wanted_tags ^= static_cast<std::uint16_t>(1u << m.tag);
                }
                return {};
            } else {
                static_assert(std::is_same_v<T, M::ClearFilters>);
                // Clears filters only; open and opened_from keep their values.
                query.clear();
                wanted_tags = 0;
                category = kAllCategories;
                return {};
            }
        },
        message.variant);
}

} // namespace kelvar_dsp::presets
