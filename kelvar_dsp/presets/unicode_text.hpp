#pragma once

// The little Unicode that the preset text, the browser's word search and the
// editor's captions need, over UTF-8 bytes. Malformed bytes are never white
// space and never change case; no function reads outside the text it is given.

#include <string>
#include <string_view>
#include <vector>

namespace kelvar_dsp::presets {

// The text without the characters of the Unicode White_Space property at
// either end.
std::string_view trim_white_space(std::string_view text);

// The words of a text: the runs between characters of White_Space, without
// empty words.
std::vector<std::string_view> split_white_space(std::string_view text);

// The text with every character replaced by its Unicode lower case.
std::string to_lower_case(std::string_view text);

// The text with every character replaced by its full Unicode upper case, the
// mapping that may give several characters for one ("ß" gives "SS").
std::string to_upper_case(std::string_view text);

} // namespace kelvar_dsp::presets
