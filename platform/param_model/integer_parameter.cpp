/*
 * Converts an integer parameter between its plain value, the host's normalized double and display
 * text. The range does every mapping, and the optional caller-supplied formatter and parser
 * replace the decimal text.
 */
#include "platform/param_model/integer_parameter.hpp"

#include "platform/param_model/text_number.hpp"

#include <cmath>

namespace platform::params {

// The default is stored as given, without clamping into the range.
IntegerParameter::IntegerParameter(std::string name, std::int32_t default_value,
                                   IntValueRange range, IntParamOptions options)
    : Parameter(std::move(name), std::move(options.unit), options.flags),
      default_value_(default_value), range_(range),
      value_to_string_(std::move(options.value_to_string)),
      string_to_value_(std::move(options.string_to_value)), value_(default_value) {}

void IntegerParameter::set_normalized_value(double normalized) {
    // NaN selects the default. Any other value is mapped by the range and then clamped by
    // set_value, which also counts the change.
    set_value(std::isnan(normalized) ? default_value_ : range_.unnormalize(normalized));
}

float IntegerParameter::preview_plain(double normalized) const {
    return static_cast<float>(std::isnan(normalized) ? default_value_
                                                     : range_.unnormalize(normalized));
}

double IntegerParameter::preview_normalized(float plain) const {
    // Checked first because NaN fails every comparison below and would reach the integer cast.
    if (std::isnan(plain)) {
        return default_normalized_value();
    }
    // Round in float space and clamp before converting, so no plain value overflows.
    const float rounded = std::round(plain);
    const float low = static_cast<float>(range_.min);
    const float high = static_cast<float>(range_.max);
    // For example, 3.6 rounds to 4.0, and a plain 1e10 clamps to the range's maximum before the
    // cast.
    const float clamped = rounded < low ? low : (rounded > high ? high : rounded);
    return range_.normalize(static_cast<std::int32_t>(clamped));
}

std::string IntegerParameter::value_to_text(std::int32_t plain, bool with_unit) const {
    std::string text = value_to_string_ ? value_to_string_(plain) : std::to_string(plain);
    if (with_unit) {
        text += unit();
    }
    return text;
}

std::string IntegerParameter::normalized_to_text(double normalized, bool with_unit) const {
    return value_to_text(static_cast<std::int32_t>(preview_plain(normalized)), with_unit);
}

std::optional<std::int32_t> IntegerParameter::text_to_value(std::string_view text) const {
    // A custom parser sees the whole text, unit included. The default strips the unit from the
    // end, ignoring case, before reading the integer.
    return string_to_value_ ? string_to_value_(text)
                            : parse_int(strip_suffix_ignoring_case(text, unit()));
}

std::optional<double> IntegerParameter::text_to_normalized(std::string_view text) const {
    const std::optional<std::int32_t> plain = text_to_value(text);
    if (!plain) {
        return std::nullopt;
    }
    // Out-of-range typed values land on the nearer end of the range instead of being rejected.
    return range_.normalize(range_.clamp(*plain));
}

} // namespace platform::params
