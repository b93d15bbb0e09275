#pragma once

// UTF-8 one character at a time, for the texts that cross the host boundary
// and the program's own text readers.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::host {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedUtf8 {
    char32_t code_point;
    std::size_t length; // bytes consumed, at least 1
    // False for malformed input, which decodes as U+FFFD of one byte.
    bool well_formed() const { return length > 1 || code_point != kReplacementCharacter; }
};

// Decodes one UTF-8 character at the start of `text` (not empty). Malformed
// input (bad lead or continuation byte, overlong form, surrogate, beyond
// U+10FFFF, cut short) yields U+FFFD and consumes one byte; nothing past the
// end of `text` is read.
DecodedUtf8 decode_utf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// How many bytes of `text` fit into `max_bytes` without cutting a character in
// half: all of it when it fits, else `max_bytes` stepped back to the start of a
// well-formed character that would reach past it. Malformed bytes are cut
// where they fall; they are no character to keep whole.
std::size_t utf8_fitting_length(std::string_view text, std::size_t max_bytes);

} // namespace platform::host
