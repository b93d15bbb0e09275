#include "platform/param_model/continuous_parameter.hpp"

#include "platform/param_model/text_number.hpp"

#include <cmath>

namespace platform::params {

ContinuousParameter::ContinuousParameter(std::string name, float default_value,
                                         FloatValueRange range, FloatParamOptions options)
    : Parameter(std::move(name), std::move(options.unit), options.flags),
      default_value_(default_value), range_(range), step_size_(options.step_size),
      value_to_string_(std::move(options.value_to_string)),
      string_to_value_(std::move(options.string_to_value)), value_(default_value),
      normalized_(range.normalize(default_value)), smoother_(options.smoothing, default_value) {}

float ContinuousParameter::conform(float plain) const {
    if (std::isnan(plain)) {
        return default_value_;
    }
    return step_size_ ? range_.snap(plain, *step_size_) : range_.clamp(plain);
}

float ContinuousParameter::modulated_value() const {
    return conform(range_.unnormalize(normalized_value()));
}

void ContinuousParameter::set_value(float plain) {
    const float conformed = conform(plain);
    value_.store(conformed, std::memory_order_relaxed);
    normalized_.store(range_.normalize(conformed), std::memory_order_relaxed);
    count_change();
}

void ContinuousParameter::set_normalized_value(float normalized) {
    if (std::isnan(normalized)) {
        set_value(default_value_);
        return;
    }
    set_value(range_.unnormalize(normalized));
}

float ContinuousParameter::preview_plain(float normalized) const {
    if (std::isnan(normalized)) {
        return default_value_;
    }
    return conform(range_.unnormalize(normalized));
}

float ContinuousParameter::preview_normalized(float plain) const {
    return range_.normalize(conform(plain));
}

std::string ContinuousParameter::value_to_text(float plain, bool with_unit) const {
    std::string text = value_to_string_ ? value_to_string_(plain) : format_shortest(plain);
    if (with_unit) {
        text += unit();
    }
    return text;
}

std::string ContinuousParameter::normalized_to_text(float normalized, bool with_unit) const {
    return value_to_text(preview_plain(normalized), with_unit);
}

std::optional<float> ContinuousParameter::text_to_value(std::string_view text) const {
    std::optional<float> plain = string_to_value_
                                     ? string_to_value_(text)
                                     : parse_float(strip_suffix_ignoring_case(text, unit()));
    if (!plain || std::isnan(*plain)) {
        return std::nullopt;
    }
    return plain;
}

std::optional<float> ContinuousParameter::text_to_normalized(std::string_view text) const {
    const std::optional<float> plain = text_to_value(text);
    if (!plain) {
        return std::nullopt;
    }
    return preview_normalized(*plain);
}

} // namespace platform::params
