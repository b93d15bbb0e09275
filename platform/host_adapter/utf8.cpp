/*
 * Reads, measures and writes UTF-8 one character at a time. decode_utf8 checks the lead byte's
 * form and folds in six bits from each continuation byte. It then rejects overlong forms,
 * surrogates and values past U+10FFFF. utf8_fitting_length uses it to decide whether the character
 * straddling a byte limit is kept whole or cut off, and append_utf8 does the reverse of decoding.
 */
#include "platform/host_adapter/utf8.hpp"

#include <cstdint>

namespace platform::host {

DecodedUtf8 decode_utf8(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length and its low bits the top of the value. The
    // per-length minimum catches overlong forms: 0xC0 0x80 folds to 0, which is below 0x80.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {kReplacementCharacter, 1};
    }
    if (text.size() < length) {
        return {kReplacementCharacter, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            return {kReplacementCharacter, 1};
        }
        // Example: 0xC3 0xA9 starts from 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacementCharacter, 1};
    }
    return {value, length};
}

std::size_t utf8_fitting_length(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text.size();
    }
    // A character is at most four bytes: its lead byte lies at most three
    // continuation bytes before the first byte left out.
    constexpr std::size_t kMostContinuationBytes = 3;
    std::size_t start = max_bytes;
    // Steps back over at most three continuation bytes. For "a⅓" cut at 2, it steps from byte 2 to
    // the lead at 1, which decodes as three bytes reaching 4, so 1 is returned.
    while (start > 0 && max_bytes - start < kMostContinuationBytes &&
           (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    // start is below text.size() here, so decode_utf8 never gets an empty view.
    const DecodedUtf8 character = decode_utf8(text.substr(start));
    return start + character.length > max_bytes ? start : max_bytes;
}

// Picks one to four bytes by range: U+00E9 is below 0x800 and gives 0xC3 then 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace platform::host
