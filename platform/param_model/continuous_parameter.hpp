#pragma once

#include "platform/param_model/parameter.hpp"
#include "platform/param_model/smoother.hpp"
#include "platform/param_model/value_range.hpp"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

struct FloatParamOptions {
    SmoothingStyle smoothing{};
    // Appended to the display text (" Hz", " dB"); also accepted after typed numbers.
    std::string unit;
    // When set, every value is rounded to a multiple of it.
    std::optional<float> step_size;
    // Plain value to text, without the unit. Default: the shortest exact decimal.
    std::function<std::string(float)> value_to_string;
    // Text (as typed, unit included or not) to plain value. Default: a number, optionally
    // followed by the unit.
    std::function<std::optional<float>(std::string_view)> string_to_value;
    ParamFlags flags{};
};

class ContinuousParameter final : public Parameter {
public:
    ContinuousParameter(std::string name, float default_value, FloatValueRange range,
                        FloatParamOptions options = {});

    ParamKind kind() const override { return ParamKind::Float; }
    std::uint32_t step_count() const override { return 0; }

    // The current plain value, host modulation included (the smoother's target).
    float value() const { return modulation_offset() == 0.0f ? base_value() : modulated_value(); }
    // The plain value the host and the editor set, without host modulation.
    float base_value() const { return value_.load(std::memory_order_relaxed); }
    float default_value() const { return default_value_; }
    const FloatValueRange& range() const { return range_; }
    std::optional<float> step_size() const { return step_size_; }

    // Clamped into the range, snapped to the step size and made the range's canonical
    // value; NaN sets the default.
    void set_value(float plain);

    double normalized_value() const override { return modulated(base_normalized_value()); }
    double base_normalized_value() const override {
        return normalized_.load(std::memory_order_relaxed);
    }
    double default_normalized_value() const override { return range_.normalize(default_value_); }
    void set_normalized_value(double normalized) override;

    float preview_plain(double normalized) const override;
    double preview_normalized(float plain) const override;

    std::string normalized_to_text(double normalized, bool with_unit) const override;
    std::optional<double> text_to_normalized(std::string_view text) const override;
    // The plain value a text stands for, before clamping.
    std::optional<float> text_to_value(std::string_view text) const;
    // The text of a plain value, unit included when asked.
    std::string value_to_text(float plain, bool with_unit) const;

    void reset_smoother(float sample_rate) override {
        smoother_.reset(sample_rate);
        count_change();
    }
    void request_smoother_snap() override {
        smoother_.request_snap();
        count_change();
    }

    // Audio thread: one smoothing step toward the current value; returns the smoothed value.
    float next_smoothed() { return smoother_.next(value()); }
    // Audio thread: the last step left a ramp under way.
    bool smoother_ramping() const { return smoother_.ramping(); }
    // Any thread: the value of the last smoothing step.
    float smoothed_value() const { return smoother_.current(); }
    const Smoother& smoother() const { return smoother_; }

private:
    // Clamped into the range and snapped to the step size (NaN as the default).
    float conform(float plain) const;
    // What a set stores: conformed and canonical.
    float held(float plain) const;
    // The value a normalized value sets.
    float held_at(double normalized) const;
    void store(float held_plain);
    float modulated_value() const;

    float default_value_;
    FloatValueRange range_;
    std::optional<float> step_size_;
    std::function<std::string(float)> value_to_string_;
    std::function<std::optional<float>(std::string_view)> string_to_value_;
    // Written together by every set; the normalized value is the plain one's, exactly.
    std::atomic<float> value_;
    std::atomic<double> normalized_;
    Smoother smoother_;
};

} // namespace platform::params
