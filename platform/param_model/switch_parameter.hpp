#pragma once

#include "platform/param_model/parameter.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

class SwitchParameter final : public Parameter {
public:
    // The texts the host and the editor show for the two states.
    static constexpr std::string_view on_text = "On";
    static constexpr std::string_view off_text = "Off";

    SwitchParameter(std::string name, bool default_value, ParamFlags flags = {});

    ParamKind kind() const override { return ParamKind::Boolean; }
    std::uint32_t step_count() const override { return 1; }

    // The current state, host modulation included: on above 0.5.
    bool value() const {
        return modulation_offset() == 0.0f ? base_value()
                                           : modulated(base_normalized_value()) > 0.5;
    }
    // The state the host and the editor set, without host modulation.
    bool base_value() const { return value_.load(std::memory_order_relaxed); }
    bool default_value() const { return default_value_; }
    void set_value(bool on) {
        value_.store(on, std::memory_order_relaxed);
        count_change();
    }

    double normalized_value() const override { return value() ? 1.0 : 0.0; }
    double base_normalized_value() const override { return base_value() ? 1.0 : 0.0; }
    double default_normalized_value() const override { return default_value_ ? 1.0 : 0.0; }
    // On when above 0.5; NaN sets the default.
    void set_normalized_value(double normalized) override;

    float preview_plain(double normalized) const override;
    double preview_normalized(float plain) const override;

    std::string normalized_to_text(double normalized, bool with_unit) const override;
    // Accepts "on"/"off", "true"/"false", "yes"/"no" and "1"/"0" in any case.
    std::optional<double> text_to_normalized(std::string_view text) const override;

private:
    bool default_value_;
    std::atomic<bool> value_;
};

} // namespace platform::params
