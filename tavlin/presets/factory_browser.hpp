#pragma once

#include "kelvar_dsp/presets/preset_browser.hpp"

namespace tavlin::presets {

// The preset browser over the factory bank, as the editor starts it: closed,
// without filters, every factory preset listed by category.
kelvar_dsp::presets::PresetBrowser factory_preset_browser();

} // namespace tavlin::presets
