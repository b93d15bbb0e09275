#pragma once

#include "kelvar_dsp/presets/preset_category.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"

#include <string_view>

namespace kelvar_dsp::presets {

// One sound of a preset bank as the browser sees it. The plug-in keeps the
// factory bank as a table of these and hands the browser a view of it.
struct PresetBankEntry {
    // Stable lower-case id, the preset selector's value id in saved state.
    std::string_view id;
    // Shown by the preset selector, the preset bar and the browser.
    std::string_view name;
    PresetCategory category = PresetCategory::Init;
    PresetRecord record;
};

} // namespace kelvar_dsp::presets
