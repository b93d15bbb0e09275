#include "kelvar_dsp/presets/unicode_text.hpp"

#include "kelvar_dsp/presets/case_tables.hpp"
#include "platform/host_adapter/utf8.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvar_dsp::presets {

namespace {

bool is_ascii_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the 2- or 3-byte UTF-8 form (lead byte first) is one of the
// White_Space characters beyond ASCII: U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_wide_white_space(unsigned char lead, unsigned char second, unsigned char third) {
    switch (lead) {
    case 0xE1:
        return second == 0x9A && third == 0x80;
    case 0xE2:
        return (second == 0x80 && ((third >= 0x80 && third <= 0x8A) || third == 0xA8 ||
                                   third == 0xA9 || third == 0xAF)) ||
               (second == 0x81 && third == 0x9F);
    case 0xE3:
        return second == 0x80 && third == 0x80;
    default:
        return false;
    }
}

bool is_two_byte_white_space(unsigned char lead, unsigned char second) {
    return lead == 0xC2 && (second == 0x85 || second == 0xA0);
}

unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// Bytes of the White_Space character that starts the text, or 0.
std::size_t white_space_prefix(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (is_ascii_white_space(text.front())) {
        return 1;
    }
    if (text.size() >= 2 && is_two_byte_white_space(byte_at(text, 0), byte_at(text, 1))) {
        return 2;
    }
    if (text.size() >= 3 &&
        is_wide_white_space(byte_at(text, 0), byte_at(text, 1), byte_at(text, 2))) {
        return 3;
    }
    return 0;
}

// Bytes of the White_Space character that ends the text, or 0. Every form
// begins with a lead byte, so a match at the end is a whole character however
// the bytes before it are formed.
std::size_t white_space_suffix(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) {
        return 0;
    }
    if (is_ascii_white_space(text.back())) {
        return 1;
    }
    if (n >= 2 && is_two_byte_white_space(byte_at(text, n - 2), byte_at(text, n - 1))) {
        return 2;
    }
    if (n >= 3 &&
        is_wide_white_space(byte_at(text, n - 3), byte_at(text, n - 2), byte_at(text, n - 1))) {
        return 3;
    }
    return 0;
}

// The code point's single-code-point mapping in the runs, or the code point
// itself when no run holds it.
char32_t mapped_code_point(char32_t c, std::span<const CaseRun> runs) {
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), c,
                         [](char32_t value, const CaseRun& run) { return value < run.first; });
    if (after == runs.begin()) {
        return c;
    }
    const CaseRun& run = *(after - 1);
    const std::uint32_t offset = c - run.first;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) {
        return c;
    }
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

// The text with every character replaced by its mapping: the expansion when
// it has one (several code points), else its run's code point.
std::string map_case(std::string_view text, std::span<const CaseRun> runs,
                     std::span<const CaseExpansion> expansions) {
    std::string mapped;
    mapped.reserve(text.size());
    while (!text.empty()) {
        const platform::host::DecodedUtf8 c = platform::host::decode_utf8(text);
        if (!c.well_formed()) {
            // Malformed bytes stay as they are.
            mapped.push_back(text.front());
        } else {
            const auto expansion = std::lower_bound(
                expansions.begin(), expansions.end(), c.code_point,
                [](const CaseExpansion& e, char32_t value) { return e.code_point < value; });
            if (expansion != expansions.end() && expansion->code_point == c.code_point) {
                mapped += expansion->utf8;
            } else {
                platform::host::append_utf8(mapped, mapped_code_point(c.code_point, runs));
            }
        }
        text.remove_prefix(c.length);
    }
    return mapped;
}

} // namespace

std::string_view trim_white_space(std::string_view text) {
    for (std::size_t n = white_space_prefix(text); n != 0; n = white_space_prefix(text)) {
        text.remove_prefix(n);
    }
    for (std::size_t n = white_space_suffix(text); n != 0; n = white_space_suffix(text)) {
        text.remove_suffix(n);
    }
    return text;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t word_start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t space = white_space_prefix(text.substr(i));
        if (space == 0) {
            ++i;
            continue;
        }
        if (i > word_start) {
            words.push_back(text.substr(word_start, i - word_start));
        }
        i += space;
        word_start = i;
    }
    if (text.size() > word_start) {
        words.push_back(text.substr(word_start));
    }
    return words;
}

std::string to_lower_case(std::string_view text) {
    return map_case(text, kLowerCaseRuns, kLowerCaseExpansions);
}

std::string to_upper_case(std::string_view text) {
    return map_case(text, kUpperCaseRuns, kUpperCaseExpansions);
}

} // namespace kelvar_dsp::presets
