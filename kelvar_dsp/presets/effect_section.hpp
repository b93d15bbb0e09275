#pragma once

// The effect section of a text preset: 58 keys, effect after effect
// (distortion, chorus, delay, reverb, flanger, filter, EQ, rotary), one per
// field of EffectSettings. Fourteen keys are required; the others take a fixed
// default when a text leaves them out.

#include "kelvar_dsp/params/fx/fx_choices.hpp"
#include "kelvar_dsp/presets/preset_fields.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"
#include "kelvar_dsp/presets/text_result.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvar_dsp::presets {

using params::fx::DelayType;
using params::fx::DistShape;
using params::fx::FilterMode;
using params::fx::LfoShape;
using params::fx::ReverbKind;
using params::fx::RotarySpeed;

inline constexpr std::size_t kEffectKeyCount = 58;

// The names under which the enumerated settings stand in the text. The delay
// types are written "PingPong" and "Bbd", unlike the parameter's own texts. A
// value outside its enumeration is written as the first name.
std::string_view dist_shape_name(DistShape shape);
std::string_view lfo_shape_name(LfoShape shape);
std::string_view delay_type_name(DelayType type);
std::string_view reverb_type_name(ReverbKind kind);
std::string_view filter_mode_name(FilterMode mode);
std::string_view rotary_speed_name(RotarySpeed speed);

// The name readers: the value must equal one of the names byte for byte, else
// "unknown {key}: {value}"; a missing key gives "missing key: {key}".
TextResult<FilterMode> read_filter_mode(const PresetFields& fields);
TextResult<RotarySpeed> read_rotary_speed(const PresetFields& fields);
TextResult<DelayType> read_delay_type(const PresetFields& fields);
TextResult<ReverbKind> read_reverb_type(const PresetFields& fields);
// `key` is chorus_shape or flanger_shape.
TextResult<LfoShape> read_lfo_shape(const PresetFields& fields, std::string_view key);

// Appends the 58 lines in key order. Nothing is checked or limited.
void write_effect_settings(std::string& document, const EffectSettings& settings);

// Reads the 58 keys in key order; the first key that fails decides the
// message. An optional key that is present is read like a required one (a bad
// or empty value fails, it never falls back to the default). chorus_voices is
// limited to 1..4. Floats are taken as they are, NaN and infinities included.
TextResult<EffectSettings> read_effect_settings(const PresetFields& fields);

} // namespace kelvar_dsp::presets
