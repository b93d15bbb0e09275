#pragma once

#include "kelvar_dsp/presets/preset_bank_entry.hpp"
#include "tavlin/presets/factory_bank.hpp"

#include <array>
#include <string_view>

namespace tavlin::presets {

// One row of the factory bank. Read through FactoryPreset; the table is
// exposed so the lookups can live apart from the data and the browser can be
// handed the whole bank.
using FactoryBankEntry = kelvar_dsp::presets::PresetBankEntry;

// The 55 rows in bank order.
const std::array<FactoryBankEntry, FactoryPreset::count>& factory_bank_entries();

} // namespace tavlin::presets
