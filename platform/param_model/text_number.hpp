#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

// Small text helpers shared by the parameters' default formatters and parsers.

std::string_view trim(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
// `text` with a trailing `suffix` removed (ignoring case and surrounding blanks), or the
// trimmed text unchanged when it has no such suffix.
std::string_view strip_suffix_ignoring_case(std::string_view text, std::string_view suffix);

// A finite decimal number (optional sign, optional leading "+") with nothing else but
// surrounding blanks; "inf" and "nan" are refused.
std::optional<float> parse_float(std::string_view text);
std::optional<std::int32_t> parse_int(std::string_view text);

// The shortest decimal text that reads back as the same float.
std::string format_shortest(float value);

} // namespace platform::params
