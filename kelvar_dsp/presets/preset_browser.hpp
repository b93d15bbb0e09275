#pragma once

// The preset browser's model: its state, the category, character and word
// filters, the lists the views draw, and the update that applies one message
// and names the preset the editor must load. Editor thread only.
//
// The browser reads a bank it is handed (the plug-in's factory bank) and
// keeps no copy: every filter call looks at the records afresh, which with a
// bank of a few dozen sounds is cheaper than keeping caches honest.

#include "kelvar_dsp/presets/preset_bank_entry.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvar_dsp::presets {

// A preset index that names no preset: nothing to load, nothing to go back to.
inline constexpr std::uint8_t kNoPreset = 255;

// The id of the browser's search field, which opening the browser focuses.
inline constexpr std::string_view kPresetSearchFieldId = "preset-browser-search";

// For each category in the given order, the listed presets of that category in
// their listed order. Presets outside the bank are left out.
std::vector<std::uint8_t> presets_by_category(std::span<const PresetBankEntry> bank,
                                              std::span<const std::uint8_t> presets,
                                              std::span<const std::uint8_t> categories);

struct PresetBrowserMessage {
    // Opens the browser, remembering `from` to go back to, or closes it.
    struct Toggle {
        std::uint8_t from = kNoPreset;
        friend bool operator==(const Toggle&, const Toggle&) = default;
    };
    struct Close {
        friend bool operator==(const Close&, const Close&) = default;
    };
    // Closes the browser and goes back to the preset it was opened from.
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };
    // Loads the current preset again.
    struct Reload {
        friend bool operator==(const Reload&, const Reload&) = default;
    };
    struct SetQuery {
        std::string text;
        friend bool operator==(const SetQuery&, const SetQuery&) = default;
    };
    // Closes the browser, keeping the current preset if it is still visible.
    struct Confirm {
        friend bool operator==(const Confirm&, const Confirm&) = default;
    };
    // Auditions a preset; the browser stays open.
    struct Select {
        std::uint8_t preset = 0;
        friend bool operator==(const Select&, const Select&) = default;
    };
    // Steps to the next or previous visible preset, wrapping around.
    struct Move {
        bool next = true;
        friend bool operator==(const Move&, const Move&) = default;
    };
    struct SetCategory {
        std::uint8_t category = kAllCategories;
        friend bool operator==(const SetCategory&, const SetCategory&) = default;
    };
    struct ToggleTag {
        std::uint8_t tag = 0;
        friend bool operator==(const ToggleTag&, const ToggleTag&) = default;
    };
    struct ClearFilters {
        friend bool operator==(const ClearFilters&, const ClearFilters&) = default;
    };

    using Variant = std::variant<Toggle, Close, Cancel, Reload, SetQuery, Confirm, Select, Move,
                                 SetCategory, ToggleTag, ClearFilters>;
    Variant variant;

    friend bool operator==(const PresetBrowserMessage&, const PresetBrowserMessage&) = default;
};

// What an update asks of the editor.
struct PresetBrowserOutcome {
    // The preset to load, or kNoPreset.
    std::uint8_t load = kNoPreset;
    // Move the keyboard focus to the search field (kPresetSearchFieldId).
    bool focus_search = false;

    friend bool operator==(const PresetBrowserOutcome&, const PresetBrowserOutcome&) = default;
};

class PresetBrowser {
public:
    // A closed browser without filters, listing the whole bank by category.
    explicit PresetBrowser(std::span<const PresetBankEntry> bank);

    // Every preset of the bank in browser order; never changed.
    std::vector<std::uint8_t> list;
    // The search text as typed.
    std::string query;
    // Character tags (bit t for tag t) that a preset must all have.
    std::uint16_t wanted_tags = 0;
    // The category a preset must be in, or kAllCategories.
    std::uint8_t category = kAllCategories;
    bool open = false;
    // The preset to go back to on cancel, or kNoPreset.
    std::uint8_t opened_from = kNoPreset;

    std::span<const PresetBankEntry> bank() const { return bank_; }

    // The preset has every wanted tag and every word of the query occurs in
    // its search text (name, category and tag names, lower case). The category
    // filter plays no part.
    bool matches(std::uint8_t preset) const;
    // The presets of `list`, in order, that are in `category` and match.
    std::vector<std::uint8_t> visible_presets() const;
    // The presets of `list`, in order, that match, whatever the category.
    std::vector<std::uint8_t> matching_presets() const;
    // No words in the query, all categories and no wanted tags.
    bool filter_is_empty() const;

    // Applies one message. `current` is the preset the editor regards as
    // current: the one it is about to load, if any, else the preset selector's.
    PresetBrowserOutcome update(const PresetBrowserMessage& message, std::uint8_t current);

private:
    std::vector<std::uint8_t> filtered(bool by_category) const;
    bool matches_words(std::uint8_t preset, std::span<const std::string> words) const;
    std::uint8_t step(bool next, std::uint8_t current) const;

    std::span<const PresetBankEntry> bank_;
};

} // namespace kelvar_dsp::presets
