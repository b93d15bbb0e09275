#pragma once

// A whole sound as a text preset: the header "tavlin-preset v1", the 28 organ
// keys, then the 58 keys of the effect section, one "key = value" line each.

#include "kelvar_dsp/presets/preset_fields.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"
#include "kelvar_dsp/presets/text_result.hpp"
#include "tavlin/params/organ_params.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavlin::presets {

using kelvar_dsp::presets::TextResult;
using kelvar_dsp::presets::TextStatus;

inline constexpr std::string_view kPresetHeader = "tavlin-preset v1";

// The sound the parameters hold now (the values set, not smoothed or
// host-modulated): drawbars limited to 0..8, gain as the level that loads it
// (preset_gain_db).
kelvar_dsp::presets::PresetRecord current_preset_record(const params::OrganParams& params);

// The 87-line document of a record.
std::string write_preset_text(const kelvar_dsp::presets::PresetRecord& record);

// A document read into a record, or the message of the first problem: "the
// clipboard is empty" for a text without a first line or with a blank one, "the
// clipboard doesn't hold a Tavlin sound" for another first line, then the
// document's and the keys' own messages, keys read in document order except
// gain_db, which is read last.
TextResult<kelvar_dsp::presets::PresetRecord> read_preset_text(std::string_view text);

// Levels from the keys prefix1 .. prefixN (N the number of levels), each an
// integer 0..8; else the getter's message or "{key}: {value} is outside 0 to 8".
TextStatus read_drawbar_keys(const kelvar_dsp::presets::PresetFields& fields,
                             std::string_view prefix, std::span<std::uint8_t> levels);

} // namespace tavlin::presets
