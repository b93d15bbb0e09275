#pragma once

// Small UTF-8 helpers: decoding code points and stepping between them.
// Malformed bytes count as one code point each (U+FFFD), so every byte
// offset the helpers return lies on a boundary they agree on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gui {

struct DecodedCodePoint {
    char32_t code_point = 0;
    std::size_t length = 0; // bytes consumed, at least 1 unless at the end
};

DecodedCodePoint decode_utf8(std::string_view text, std::size_t offset);

std::size_t count_code_points(std::string_view text);

// The UTF-8 bytes of one code point; a surrogate or a value past U+10FFFF
// gives U+FFFD.
std::string encode_utf8(char32_t code_point);

// The boundary after / before `offset` (clamped to the text).
std::size_t next_boundary(std::string_view text, std::size_t offset);
std::size_t previous_boundary(std::string_view text, std::size_t offset);

} // namespace platform::gui
