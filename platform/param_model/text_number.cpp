/*
 * Text helpers used by the parameter formatters and parsers: trimming, case-insensitive
 * comparison, unit-suffix stripping, strict number parsing with std::from_chars and shortest float
 * formatting with std::to_chars. The parsers first trim the text and drop one leading plus, since
 * from_chars accepts neither. They then require the whole remaining text to be consumed.
 */
#include "platform/param_model/text_number.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace platform::params {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char lower(char c) {
    // The cast through unsigned char is needed because std::tolower is undefined for negative char
    // values.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view without_plus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-1" is not a number.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            // An empty result makes the callers refuse the text.
            return {};
        }
    }
    return text;
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view strip_suffix_ignoring_case(std::string_view text, std::string_view suffix) {
    text = trim(text);
    const std::string_view trimmed_suffix = trim(suffix);
    if (!trimmed_suffix.empty() && text.size() >= trimmed_suffix.size() &&
        equals_ignoring_case(text.substr(text.size() - trimmed_suffix.size()), trimmed_suffix)) {
        text.remove_suffix(trimmed_suffix.size());
        text = trim(text);
    }
    return text;
}

std::optional<float> parse_float(std::string_view text) {
    text = without_plus(trim(text));
    if (text.empty()) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "4 4" or "1e" fails the end check, and an "inf" or "nan" that
    // from_chars reads is refused as non-finite.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parse_int(std::string_view text) {
    text = without_plus(trim(text));
    if (text.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Beyond the int32 range from_chars reports an error, so "99999999999" is refused rather than
    // wrapped.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string format_shortest(float value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) {
        return "nan";
    }
    return std::string(buffer.data(), end);
}

} // namespace platform::params
