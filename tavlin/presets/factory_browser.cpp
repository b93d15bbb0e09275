/*
 * Builds the factory preset browser by passing the factory bank entries to the PresetBrowser
 * constructor.
 */
#include "tavlin/presets/factory_browser.hpp"

#include "tavlin/presets/factory_bank_table.hpp"

namespace tavlin::presets {

kelvar_dsp::presets::PresetBrowser factory_preset_browser() {
    return kelvar_dsp::presets::PresetBrowser(factory_bank_entries());
}

} // namespace tavlin::presets
