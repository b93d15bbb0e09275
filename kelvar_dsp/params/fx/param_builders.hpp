#pragma once

#include "platform/param_model/continuous_parameter.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvar_dsp::params::fx {

using platform::params::ContinuousParameter;

// Builders of the float parameters that repeat across the effect groups (and the organ's
// key click). Each returns the parameter by value, built in place by the caller.

// Any other effect float: the given range and unit, by default smoothed linearly over
// 20 ms and shown with two decimals.
ContinuousParameter effect_float_param(
    std::string name, float default_value, platform::params::FloatValueRange range,
    std::string unit = {},
    platform::params::SmoothingStyle smoothing = platform::params::SmoothingStyle::linear(20.0f),
    int decimals = 2);

// Linear 0..1, linear smoothing over 20 ms, no unit, two decimals.
ContinuousParameter unit_param(std::string name, float default_value);

// Skewed 0.25 from min to max, linear smoothing over 20 ms, shown in Hz or kHz, typed as a
// number with an optional unit or as a note name.
ContinuousParameter freq_param(std::string name, float default_value, float min, float max);

// A frequency whose end value switches its filter off: shows "Off" there and takes "off"
// (any case) as input. `off_value` at or below `min` marks the bottom end as off, anything
// else the top end.
ContinuousParameter freq_param_with_off(std::string name, float default_value, float min, float max,
                                        float off_value);
std::string format_freq_or_off(float hz, float off_value, float min);
// "off" gives the off value; the off frequency typed as a number gives the nearest value
// that is still on, which is what the display shows as that number.
std::optional<float> parse_freq_or_off(std::string_view text, float off_value, float min);

// Linear -18..18 dB, linear smoothing over 20 ms, two decimals, unit " dB".
ContinuousParameter eq_gain_param(std::string name, float default_value);

// Seconds shown as whole milliseconds (halves to even); the unit " ms" is the
// parameter's.
std::string format_ms(float seconds);
// Milliseconds (trailing "ms" ignored) to seconds.
std::optional<float> parse_ms(std::string_view text);

} // namespace kelvar_dsp::params::fx
