/*
 * Implements the two-state parameter's conversions: normalized values above 0.5 mean on, NaN means
 * the default state, and the texts are fixed words. Reading and writing the stored state goes
 * through the inline members declared with the class.
 */
#include "platform/param_model/switch_parameter.hpp"

#include "platform/param_model/text_number.hpp"

#include <array>
#include <cmath>

namespace platform::params {

SwitchParameter::SwitchParameter(std::string name, bool default_value, ParamFlags flags)
    : Parameter(std::move(name), "", flags), default_value_(default_value), value_(default_value) {}

void SwitchParameter::set_normalized_value(double normalized) {
    // Normalized input ends in set_value, so it also counts as a change.
    set_value(preview_plain(normalized) > 0.5f);
}

float SwitchParameter::preview_plain(double normalized) const {
    if (std::isnan(normalized)) {
        return default_value_ ? 1.0f : 0.0f;
    }
    return normalized > 0.5 ? 1.0f : 0.0f;
}

double SwitchParameter::preview_normalized(float plain) const {
    // A plain value goes through the same threshold, so 0.7 normalizes to 1 and NaN to the default
    // state.
    return preview_plain(plain);
}

std::string SwitchParameter::normalized_to_text(double normalized, bool /*with_unit*/) const {
    return std::string(preview_plain(normalized) > 0.5f ? on_text : off_text);
}

std::optional<double> SwitchParameter::text_to_normalized(std::string_view text) const {
    static constexpr std::array<std::string_view, 4> on_words{"on", "true", "yes", "1"};
    static constexpr std::array<std::string_view, 4> off_words{"off", "false", "no", "0"};
    // Blanks around the word are ignored and matching ignores case, so " TRUE " means on.
    const std::string_view word = trim(text);
    for (const std::string_view candidate : on_words) {
        if (equals_ignoring_case(word, candidate)) {
            return 1.0;
        }
    }
    for (const std::string_view candidate : off_words) {
        if (equals_ignoring_case(word, candidate)) {
            return 0.0;
        }
    }
    return std::nullopt;
}

} // namespace platform::params
