/*
 * Maps a category code to its display name through a table indexed by the enum's underlying value,
 * so the table's order has to match the enum's declaration order.
 */
#include "kelvar_dsp/presets/preset_category.hpp"

#include <array>
#include <cstddef>

namespace kelvar_dsp::presets {

namespace {

constexpr std::array<std::string_view, kPresetCategoryCount> kCategoryNames{
    "Init",    "Bass",  "Lead",  "Keys", "Pluck", "Bell", "Percussion",
    "Strings", "Brass", "Vocal", "Pad",  "Drone", "FX",
};

} // namespace

std::string_view category_name(PresetCategory category) {
    const auto code = static_cast<std::size_t>(category);
    return code < kCategoryNames.size() ? kCategoryNames[code] : std::string_view{};
}

} // namespace kelvar_dsp::presets
