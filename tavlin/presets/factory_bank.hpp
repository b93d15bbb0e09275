#pragma once

#include "kelvar_dsp/presets/preset_category.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin::presets {

using kelvar_dsp::presets::category_name;
using kelvar_dsp::presets::kAllCategories;
using kelvar_dsp::presets::kPresetCategoryCount;
using kelvar_dsp::presets::PresetCategory;

// Nine drawbar levels from a registration text such as "888000000", 16'
// first: each level is the character's code minus that of '0'. Characters
// past the end of a shorter text read as level 0.
constexpr std::array<std::uint8_t, 9> parse_registration(std::string_view text) {
    std::array<std::uint8_t, 9> levels{};
    for (std::size_t i = 0; i < levels.size() && i < text.size(); ++i) {
        levels[i] = static_cast<std::uint8_t>(text[i] - '0');
    }
    return levels;
}

// The fixed bank of factory sounds, index 0..54; index 0 is "Init", whose
// record also gives the parameter defaults. Every lookup with an index past
// the bank answers for index 0.
struct FactoryPreset {
    static constexpr std::uint8_t count = 55;

    static kelvar_dsp::presets::PresetRecord record(std::size_t index);
    // Stable lower-case id, the preset selector's value id in saved state.
    static std::string_view id(std::size_t index);
    // Display name shown by the preset selector, preset bar and browser.
    static std::string_view name(std::size_t index);
    static PresetCategory category(std::size_t index);

    // Index of the preset with this id, or nothing for an unknown id.
    static std::optional<std::uint8_t> index_of(std::string_view id);

    // Ids and display names in bank order, for the preset selector.
    static const std::array<std::string_view, count>& ids();
    static const std::array<std::string_view, count>& names();
};

} // namespace tavlin::presets
