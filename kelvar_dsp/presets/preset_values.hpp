#pragma once

// The value texts of the text preset format: integers and floats as a user may
// type them, floats written so that they read back bit for bit.

#include "kelvar_dsp/presets/text_result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvar_dsp::presets {

// A signed 32-bit decimal: an optional "+" or "-", then one or more ASCII
// digits, nothing else. A failure gives the reason alone: "cannot parse
// integer from empty string", "invalid digit found in string", "number too
// large to fit in target type" or "number too small to fit in target type",
// whichever the characters meet first from left to right.
TextResult<std::int32_t> parse_preset_int(std::string_view text);

// A decimal float: an optional sign, then "inf", "infinity" or "nan" in any
// letter case, or digits with an optional point (at least one digit on one of
// its sides) and an optional exponent. The result is the nearest 32-bit float,
// ties to even; too large gives infinity and too small zero. A failure gives
// the reason alone: "cannot parse float from empty string" or "invalid float
// literal".
TextResult<float> parse_preset_float(std::string_view text);

// The shortest decimal that parse_preset_float reads back as exactly x (the
// one nearest x among equally short ones), written positionally without an
// exponent: "0" for both zeros, "nan" for every NaN, "inf" and "-inf".
std::string format_preset_float(float x);

} // namespace kelvar_dsp::presets
