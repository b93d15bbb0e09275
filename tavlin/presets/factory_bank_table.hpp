#pragma once

#include "kelvar_dsp/presets/preset_record.hpp"
#include "tavlin/presets/factory_bank.hpp"

#include <array>
#include <string_view>

namespace tavlin::presets {

// One row of the factory bank. Read through FactoryPreset; the table is
// exposed only so the lookups can live apart from the data.
struct FactoryBankEntry {
    std::string_view id;
    std::string_view name;
    PresetCategory category;
    kelvar_dsp::presets::PresetRecord record;
};

// The 55 rows in bank order.
const std::array<FactoryBankEntry, FactoryPreset::count>& factory_bank_entries();

} // namespace tavlin::presets
