/*
 * Converts between the program's UTF-8 and the host's UTF-16 and 8-bit fields. Each writer is
 * bounded by a capacity that keeps one unit for the NUL. copy_to_utf16 decodes with decode_utf8
 * and builds surrogate pairs itself, utf16_to_utf8 joins pairs and appends with append_utf8, and
 * copy_to_char8 finds its cut with utf8_fitting_length.
 */
#include "platform/host_adapter/vst3/text.hpp"

#include "platform/host_adapter/utf8.hpp"

namespace platform::host::vst3 {
namespace {

using platform::host::append_utf8;
using platform::host::decode_utf8;
using platform::host::DecodedUtf8;
using platform::host::kReplacementCharacter;
using platform::host::utf8_fitting_length;

} // namespace

void copy_to_utf16(std::string_view text, abi::TChar* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::size_t written = 0;
    while (!text.empty()) {
        const DecodedUtf8 d = decode_utf8(text);
        // Code points above U+FFFF need a surrogate pair, so they take two units.
        const std::size_t units = d.code_point >= 0x10000 ? 2 : 1;
        // capacity - 1 keeps room for the NUL. With capacity 4 and "ab🎹", 2 + 2 > 3, so the whole
        // pair is dropped rather than half of it.
        if (written + units > capacity - 1) {
            break;
        }
        if (units == 2) {
            // For U+1F3B9, v = 0xF3B9, which gives a high unit of 0xD800 + 0x3C = 0xD83C and a low
            // unit of 0xDC00 + 0x3B9 = 0xDFB9.
            const char32_t v = d.code_point - 0x10000;
            out[written++] = static_cast<abi::TChar>(0xD800 + (v >> 10));
            out[written++] = static_cast<abi::TChar>(0xDC00 + (v & 0x3FF));
        } else {
            out[written++] = static_cast<abi::TChar>(d.code_point);
        }
        text.remove_prefix(d.length);
    }
    // capacity is at least 1 here and written never exceeds capacity - 1, so the NUL lands inside
    // the buffer.
    out[written] = 0;
}

std::string utf16_to_utf8(const abi::TChar* text, std::size_t capacity) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    // Reading stops at capacity even when no NUL comes first.
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        // The i + 1 < capacity check keeps the low-surrogate read inside the capacity.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t low = text[++i];
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, kReplacementCharacter);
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
    // At most capacity - 1 bytes are kept, which leaves the last byte for the NUL.
    const std::size_t length = utf8_fitting_length(text, capacity - 1);
    text.copy(out, length);
    out[length] = 0;
}

} // namespace platform::host::vst3
