#include "kelvar_dsp/presets/preset_values.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <system_error>

namespace kelvar_dsp::presets {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ascii_lower(text[i]) != lower_word[i]) {
            return false;
        }
    }
    return true;
}

// Digits with an optional point (a digit on at least one side of it), then an
// optional exponent with at least one digit.
bool is_decimal_number(std::string_view text) {
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++mantissa_digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
    }
    return i == text.size();
}

// The process's locale may name another decimal point (hosts set their users'
// locales), so the conversion uses the C locale of its own. It is built once
// and kept for the life of the process.
locale_t c_locale() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

TextResult<std::int32_t> parse_preset_int(std::string_view text) {
    using Result = TextResult<std::int32_t>;
    if (text.empty()) {
        return Result::failure("cannot parse integer from empty string");
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) {
            return Result::failure("invalid digit found in string");
        }
    }
    // Accumulated away from zero in 64 bits; the first step past the 32-bit
    // range stops, before any later character is looked at.
    std::int64_t value = 0;
    for (char c : text) {
        if (!is_digit(c)) {
            return Result::failure("invalid digit found in string");
        }
        value = value * 10 + (c - '0');
        if (!negative && value > std::numeric_limits<std::int32_t>::max()) {
            return Result::failure("number too large to fit in target type");
        }
        if (negative && -value < std::numeric_limits<std::int32_t>::min()) {
            return Result::failure("number too small to fit in target type");
        }
    }
    return Result::success(static_cast<std::int32_t>(negative ? -value : value));
}

TextResult<float> parse_preset_float(std::string_view text) {
    using Result = TextResult<float>;
    if (text.empty()) {
        return Result::failure("cannot parse float from empty string");
    }
    std::string_view unsigned_text = text;
    bool negative = false;
    if (unsigned_text.front() == '+' || unsigned_text.front() == '-') {
        negative = unsigned_text.front() == '-';
        unsigned_text.remove_prefix(1);
    }
    if (equals_ignoring_case(unsigned_text, "inf") ||
        equals_ignoring_case(unsigned_text, "infinity")) {
        const float inf = std::numeric_limits<float>::infinity();
        return Result::success(negative ? -inf : inf);
    }
    if (equals_ignoring_case(unsigned_text, "nan")) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return Result::success(negative ? -nan : nan);
    }
    if (!is_decimal_number(unsigned_text)) {
        return Result::failure("invalid float literal");
    }
    // The C library rounds any number of digits correctly (std::from_chars
    // here goes through double and can round twice) and gives infinity or zero
    // past the range, which is what a preset asks for.
    const std::string terminated(text);
    const locale_t locale = c_locale();
    // Without memory for a locale of its own, the process's locale has to do.
    const float value = locale != static_cast<locale_t>(0)
                            ? strtof_l(terminated.c_str(), nullptr, locale)
                            : std::strtof(terminated.c_str(), nullptr);
    return Result::success(value);
}

std::string format_preset_float(float x) {
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x < 0.0f ? "-inf" : "inf";
    }
    if (x == 0.0f) {
        return "0";
    }
    // The shortest round-trip digits in scientific form, "d.ddde±xx", laid out
    // positionally.
    std::array<char, 32> scientific{};
    const auto [end, error] = std::to_chars(
        scientific.data(), scientific.data() + scientific.size(), x, std::chars_format::scientific);
    if (error != std::errc{}) {
        return "nan"; // cannot happen: 32 characters hold every float
    }
    const std::string_view form(scientific.data(),
                                static_cast<std::size_t>(end - scientific.data()));
    const std::size_t e = form.find('e');
    std::string digits;
    for (char c : form.substr(0, e)) {
        if (is_digit(c)) {
            digits.push_back(c);
        }
    }
    const int exponent = std::atoi(std::string(form.substr(e + 1)).c_str());
    const int digit_count = static_cast<int>(digits.size());

    std::string out = x < 0.0f ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent >= digit_count - 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent - (digit_count - 1)), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
}

} // namespace kelvar_dsp::presets
