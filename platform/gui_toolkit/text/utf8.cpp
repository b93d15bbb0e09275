/*
 * Decodes and encodes UTF-8 with validation. Every malformed byte decodes as U+FFFD of length 1,
 * so counting and stepping forward or back, all built on `decode_utf8`, agree on where the code
 * points start.
 */
#include "platform/gui_toolkit/text/utf8.hpp"

namespace platform::gui {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Continuation bytes have the bit pattern 10xxxxxx.
bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

DecodedCodePoint decode_utf8(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        // A length of 0 occurs only at or past the end. The loops below stop before reaching it,
        // so they never stall on it.
        return {0, 0};
    }
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    // The lead byte's high bits give the sequence length; only its remaining payload bits go into
    // `cp`.
    if (lead < 0x80) {
        return {lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        // A stray continuation byte, or a lead of 0xF8 or above, consumes one byte, and decoding
        // resumes at the next byte.
        return {REPLACEMENT, 1};
    }
    if (offset + length > text.size()) {
        // A sequence cut off by the end of the text is replaced one byte at a time.
        return {REPLACEMENT, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh as
        // the start of the next one.
        if (!is_continuation(byte(i))) {
            return {REPLACEMENT, 1};
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms are rejected: C0 80 decodes to 0, which is below 0x80, and gives U+FFFD.
    // Surrogates and values past U+10FFFF are rejected as well.
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {REPLACEMENT, 1};
    }
    return {cp, length};
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    // Every step advances by at least 1, so the loop ends and each malformed byte counts as one.
    for (std::size_t i = 0; i < text.size(); i += decode_utf8(text, i).length) {
        ++count;
    }
    return count;
}

std::string encode_utf8(char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = REPLACEMENT;
    }
    std::string out;
    // For example, 0xD7 encodes as 0xC0|3 = C3 followed by 0x80|0x17 = 97.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

std::size_t next_boundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return text.size();
    }
    return offset + decode_utf8(text, offset).length;
}

std::size_t previous_boundary(std::string_view text, std::size_t offset) {
    if (offset > text.size()) {
        offset = text.size();
    }
    // Walk forward from the start so that malformed bytes are stepped over
    // exactly as `next_boundary` steps over them.
    std::size_t previous = 0;
    // The walk costs time in proportion to `offset`. It returns the last boundary strictly before
    // `offset`, and 0 when `offset` is 0.
    for (std::size_t i = 0; i < offset; i += decode_utf8(text, i).length) {
        previous = i;
    }
    return previous;
}

} // namespace platform::gui
