#pragma once

// Loading a sound: a preset record turned into the ordered list of parameter
// changes that the editor applies one parameter at a time through the host.
// A preset never writes a parameter itself. Editor thread; the lists read
// parameter handles, ranges and the modulation slots' current values, and
// change nothing.

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/fx/param_change.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "tavlin/params/organ_params.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tavlin::presets {

using kelvar_dsp::params::fx::ParamChange;

// The index for a record that does not come from the factory bank.
inline constexpr std::uint8_t kNotFromBank = 255;

// The changes that load `record`: drawbars, percussion, click, vintage, key
// compression, gain, the effect settings with the effects' on switches, and
// the rack order, sync divisions and reverb pre-delay back to their defaults
// (106 changes); with a bank index the preset selector follows (107). Tuning,
// splits, channels, pedal hold, the modulation slots and the XY pads are left
// alone.
std::vector<ParamChange> preset_param_changes(const kelvar_dsp::presets::PresetRecord& record,
                                              params::OrganParams& params, std::uint8_t index);

// The two modulation slots as they stand now.
using ModRoutes = std::array<kelvar_dsp::synthesis::tavlin::ModSlotState, 2>;
ModRoutes live_mod_routes(const params::OrganParams& params);

// The 58 effect settings, then the eight on switches (filter, distortion,
// chorus, flanger, delay, reverb, EQ, rotary). An effect is switched on when
// its mix is above 0 or an active route other than to the rotary switches
// drives one of its parameters; the rotary follows its mix alone.
std::vector<ParamChange> apply_effect_settings(kelvar_dsp::params::fx::FxParams& fx,
                                               const kelvar_dsp::presets::EffectSettings& settings,
                                               const ModRoutes& routes);

} // namespace tavlin::presets
