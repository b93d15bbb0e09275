#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin::params {

// Display texts of the organ's split and channel parameters, and the parsers that read
// them back (each also takes the plain number).

// "C3" for 48, "C#3" for 49: the note's name followed by its octave (floor(n / 12) - 1).
std::string format_note_name(std::int32_t note);
// A note name ("C#3") or a note number ("49").
std::optional<std::int32_t> parse_note_name_or_number(std::string_view text);

// "Off" at 36 and below (the lower manual takes no split), else the note name.
std::string format_lower_split(std::int32_t note);
// "off" in any case gives 36; otherwise a note name or number.
std::optional<std::int32_t> parse_lower_split(std::string_view text);

// "Off" for 0, else "Ch {}" with the channel.
std::string format_channel(std::int32_t channel);
// "off" (0), "Ch 5", "ch5" or "5", in any case.
std::optional<std::int32_t> parse_channel(std::string_view text);

} // namespace tavlin::params
