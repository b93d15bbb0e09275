/*
 * Declares a whole-number parameter whose single atomic plain value is the stored state;
 * normalized values are derived from it through the range on each read. Host modulation never
 * changes what is stored: value() and normalized_value() apply the offset on the fly, while
 * base_value() and base_normalized_value() read what was set. Every write clamps first and then
 * counts the change.
 */
#pragma once

#include "platform/param_model/parameter.hpp"
#include "platform/param_model/value_range.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

struct IntParamOptions {
    // Passed to the Parameter base, which holds it for unit() and for appending to text.
    std::string unit;
    // Value to text, without the unit. Default: the decimal integer.
    std::function<std::string(std::int32_t)> value_to_string;
    // Text to value. Default: a decimal integer, optionally followed by the unit.
    std::function<std::optional<std::int32_t>(std::string_view)> string_to_value;
    ParamFlags flags{};
};

class IntegerParameter : public Parameter {
public:
    IntegerParameter(std::string name, std::int32_t default_value, IntValueRange range,
                     IntParamOptions options = {});

    ParamKind kind() const override { return ParamKind::Integer; }
    std::uint32_t step_count() const override { return range_.step_count(); }

    // The current value, host modulation included.
    std::int32_t value() const {
        // With no offset, the stored value is returned as is. Otherwise the base is normalized,
        // shifted by the offset with clamping to 0..1, and mapped back through the range.
        return modulation_offset() == 0.0f ? base_value()
                                           : range_.unnormalize(modulated(base_normalized_value()));
    }
    // The value the host and the editor set, without host modulation.
    std::int32_t base_value() const { return value_.load(std::memory_order_relaxed); }
    std::int32_t default_value() const { return default_value_; }
    const IntValueRange& range() const { return range_; }
    // Clamped into the range.
    void set_value(std::int32_t plain) {
        // The store comes before count_change, so a reader that acquires the new count also sees
        // this value.
        value_.store(range_.clamp(plain), std::memory_order_relaxed);
        count_change();
    }

    // Goes through value(), so it includes modulation, unlike base_normalized_value().
    double normalized_value() const override { return range_.normalize(value()); }
    double base_normalized_value() const override { return range_.normalize(base_value()); }
    double default_normalized_value() const override { return range_.normalize(default_value_); }
    void set_normalized_value(double normalized) override;

    float preview_plain(double normalized) const override;
    double preview_normalized(float plain) const override;

    std::string normalized_to_text(double normalized, bool with_unit) const override;
    std::optional<double> text_to_normalized(std::string_view text) const override;
    std::string value_to_text(std::int32_t plain, bool with_unit) const;
    std::optional<std::int32_t> text_to_value(std::string_view text) const;

private:
    std::int32_t default_value_;
    IntValueRange range_;
    std::function<std::string(std::int32_t)> value_to_string_;
    std::function<std::optional<std::int32_t>(std::string_view)> string_to_value_;
    // Written from the main and audio threads with relaxed order; only the change counter orders
    // it against other writes.
    std::atomic<std::int32_t> value_;
};

} // namespace platform::params
