#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

// Display formatters and text parsers shared by many parameters. Formatters never fail;
// parsers give nothing for text they do not understand. All arithmetic is in 32-bit
// floats, like the parameters' own conversions.

// The value rounded to `decimals` places (halves away from zero) and printed with exactly
// that many decimals; a result of zero never carries a minus sign.
std::string format_rounded(float value, int decimals);

// A gain as decibels with `decimals` places, or "-inf" below 1e-5. No unit: the
// parameter appends " dB".
std::string format_gain_db(float gain, int decimals);
// A number of decibels, optionally followed by "dB" in any case, to a gain; "-inf" and
// -100 dB or less give 0.
std::optional<float> parse_gain_db(std::string_view text);

// A frequency with its unit: "{} Hz" with `decimals` places below 1000 Hz (after
// rounding to a whole number), else "{} kHz" with at least one decimal.
std::string format_hz_khz(float hz, int decimals);
// A number optionally followed by "Hz" or "kHz" (any case), or a note name with octave
// ("A4" is 440 Hz, one semitone a factor 2^(1/12)) optionally followed by a comma and an
// offset in cents ("A4, -12").
std::optional<float> parse_hz_khz(std::string_view text);

// A note name with octave, "C3" being note 48 and "A4" note 69: a letter A to G in either
// case, an optional "#", and the octave as a decimal integer (may be negative).
std::optional<std::int32_t> parse_note_name(std::string_view text);

} // namespace platform::params
