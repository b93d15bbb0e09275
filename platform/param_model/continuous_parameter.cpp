/*
 * Holds a float parameter that stores both its plain and its normalized value. Every write goes
 * through held or held_at to a canonical, in-range value and then through store, which writes both
 * atomics and counts a change. conform handles NaN and step snapping or clamping, and the previews
 * apply the same mapping without storing. Text uses the optional callbacks, or falls back to
 * shortest formatting and to parsing with the unit suffix stripped.
 */
#include "platform/param_model/continuous_parameter.hpp"

#include "platform/param_model/text_number.hpp"

#include <cmath>

namespace platform::params {

// The default is made canonical so the starting value_, normalized_ and smoother agree with what
// later writes would store.
ContinuousParameter::ContinuousParameter(std::string name, float default_value,
                                         FloatValueRange range, FloatParamOptions options)
    : Parameter(std::move(name), std::move(options.unit), options.flags),
      default_value_(range.canonical(default_value)), range_(range), step_size_(options.step_size),
      value_to_string_(std::move(options.value_to_string)),
      string_to_value_(std::move(options.string_to_value)), value_(default_value_),
      normalized_(range.normalize(default_value_)), smoother_(options.smoothing, default_value_) {}

float ContinuousParameter::conform(float plain) const {
    // NaN falls back to the default, so a NaN never reaches the stored value.
    if (std::isnan(plain)) {
        return default_value_;
    }
    // Snaps to the step when one is set; otherwise clamps into the range.
    return step_size_ ? range_.snap(plain, *step_size_) : range_.clamp(plain);
}

float ContinuousParameter::held(float plain) const {
    // Made canonical after conform, because snapping can give a value the range would store
    // differently.
    return range_.canonical(conform(plain));
}

float ContinuousParameter::held_at(double normalized) const {
    if (std::isnan(normalized)) {
        return default_value_;
    }
    // Unnormalizing gives a canonical value already; a step may move it off.
    const float plain = range_.unnormalize(normalized);
    return step_size_ ? held(plain) : plain;
}

void ContinuousParameter::store(float held_plain) {
    value_.store(held_plain, std::memory_order_relaxed);
    // Both stores are relaxed and unordered, so a reader may briefly see one updated before the
    // other.
    normalized_.store(range_.normalize(held_plain), std::memory_order_relaxed);
    // Every store counts, even when the held value equals the current one.
    count_change();
}

float ContinuousParameter::modulated_value() const {
    // Per sample while a host modulates: the single-precision mapping.
    return conform(range_.unnormalize_f32(static_cast<float>(normalized_value())));
}

void ContinuousParameter::set_value(float plain) {
    store(held(plain));
}

void ContinuousParameter::set_normalized_value(double normalized) {
    store(held_at(normalized));
}

float ContinuousParameter::preview_plain(double normalized) const {
    // The value set_normalized_value would store, without storing it or counting a change.
    return held_at(normalized);
}

double ContinuousParameter::preview_normalized(float plain) const {
    return range_.normalize(held(plain));
}

std::string ContinuousParameter::value_to_text(float plain, bool with_unit) const {
    // The unit is appended directly, with no separator.
    std::string text = value_to_string_ ? value_to_string_(plain) : format_shortest(plain);
    if (with_unit) {
        text += unit();
    }
    return text;
}

std::string ContinuousParameter::normalized_to_text(double normalized, bool with_unit) const {
    return value_to_text(preview_plain(normalized), with_unit);
}

std::optional<float> ContinuousParameter::text_to_value(std::string_view text) const {
    // Without a parser, the unit is stripped, ignoring case, so text typed with its unit still
    // parses.
    std::optional<float> plain = string_to_value_
                                     ? string_to_value_(text)
                                     : parse_float(strip_suffix_ignoring_case(text, unit()));
    // A parsed NaN counts as no value.
    if (!plain || std::isnan(*plain)) {
        return std::nullopt;
    }
    return plain;
}

std::optional<double> ContinuousParameter::text_to_normalized(std::string_view text) const {
    const std::optional<float> plain = text_to_value(text);
    if (!plain) {
        return std::nullopt;
    }
    // Goes through held, so the result matches what set_value would store.
    return preview_normalized(*plain);
}

} // namespace platform::params
