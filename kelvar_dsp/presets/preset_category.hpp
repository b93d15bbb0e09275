#pragma once

#include <cstdint>
#include <string_view>

namespace kelvar_dsp::presets {

// Browser categories of presets, in browser order.
enum class PresetCategory : std::uint8_t {
    Init,
    Bass,
    Lead,
    Keys,
    Pluck,
    Bell,
    Percussion,
    Strings,
    Brass,
    Vocal,
    Pad,
    Drone,
    FX,
};

inline constexpr std::uint8_t kPresetCategoryCount = 13;

// Held in a category filter in place of a category: every category passes.
inline constexpr std::uint8_t kAllCategories = 255;

// Display name ("Init", "Bass", ...); empty for a code outside 0..12.
std::string_view category_name(PresetCategory category);

} // namespace kelvar_dsp::presets
