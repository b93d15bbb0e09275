#include "platform/host_adapter/vst3/text.hpp"

#include <cstdint>

namespace platform::host::vst3 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t code_point;
    std::size_t length; // bytes consumed, at least 1
};

// Decodes one UTF-8 character at the start of `text` (not empty). Malformed
// input (bad lead or continuation byte, overlong form, surrogate, beyond
// U+10FFFF, cut short) yields U+FFFD and consumes one byte.
Decoded decode_utf8(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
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
        return {kReplacement, 1};
    }
    if (text.size() < length) {
        return {kReplacement, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            return {kReplacement, 1};
        }
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {value, length};
}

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

} // namespace

void copy_to_utf16(std::string_view text, abi::TChar* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::size_t written = 0;
    while (!text.empty()) {
        const Decoded d = decode_utf8(text);
        const std::size_t units = d.code_point >= 0x10000 ? 2 : 1;
        if (written + units > capacity - 1) {
            break;
        }
        if (units == 2) {
            const char32_t v = d.code_point - 0x10000;
            out[written++] = static_cast<abi::TChar>(0xD800 + (v >> 10));
            out[written++] = static_cast<abi::TChar>(0xDC00 + (v & 0x3FF));
        } else {
            out[written++] = static_cast<abi::TChar>(d.code_point);
        }
        text.remove_prefix(d.length);
    }
    out[written] = 0;
}

std::string utf16_to_utf8(const abi::TChar* text, std::size_t capacity) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t low = text[++i];
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

void copy_to_char8(std::string_view text, abi::char8* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    // Step back over continuation bytes so a character is never cut in half.
    if (length < text.size()) {
        while (length > 0 && (static_cast<std::uint8_t>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    text.copy(out, length);
    out[length] = 0;
}

} // namespace platform::host::vst3
