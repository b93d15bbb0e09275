/*
 * Builds the float parameters that the effect groups share, each as a ContinuousParameter with its
 * range, smoothing and text conversions set. Frequencies use one skew and 20 ms linear smoothing.
 * The off-capable variant shows "Off" at its off end and reads "off" back. The text lambdas
 * capture their numbers by value, so each parameter keeps working after the builder returns. The
 * millisecond helpers turn seconds into whole-millisecond text and back.
 */
#include "kelvar_dsp/params/fx/param_builders.hpp"

#include "platform/param_model/formatters.hpp"
#include "platform/param_model/text_number.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kelvar_dsp::params::fx {

namespace pm = platform::params;

namespace {

// With 20..20000 Hz, this skew puts normalized 0.5 at 1268.75 Hz, so the lower half of the knob
// covers the low frequencies.
constexpr float freq_skew = 0.25f;
constexpr float effect_smoothing_ms = 20.0f;

} // namespace

ContinuousParameter effect_float_param(std::string name, float default_value,
                                       pm::FloatValueRange range, std::string unit,
                                       pm::SmoothingStyle smoothing, int decimals) {
    return ContinuousParameter(
        std::move(name), default_value, range,
        {.smoothing = smoothing, .unit = std::move(unit), .value_to_string = [decimals](float v) {
             return pm::format_rounded(v, decimals);
         }});
}

ContinuousParameter unit_param(std::string name, float default_value) {
    return effect_float_param(std::move(name), default_value,
                              pm::FloatValueRange::linear(0.0f, 1.0f));
}

ContinuousParameter freq_param(std::string name, float default_value, float min, float max) {
    return ContinuousParameter(
        std::move(name), default_value, pm::FloatValueRange::skewed(min, max, freq_skew),
        {.smoothing = pm::SmoothingStyle::linear(effect_smoothing_ms),
         .value_to_string = [](float v) { return pm::format_hz_khz(v, 0); },
         .string_to_value = [](std::string_view text) { return pm::parse_hz_khz(text); }});
}

ContinuousParameter freq_param_with_off(std::string name, float default_value, float min, float max,
                                        float off_value) {
    return ContinuousParameter(
        std::move(name), default_value, pm::FloatValueRange::skewed(min, max, freq_skew),
        {.smoothing = pm::SmoothingStyle::linear(effect_smoothing_ms),
         .value_to_string = [off_value,
                             min](float v) { return format_freq_or_off(v, off_value, min); },
         .string_to_value =
             [off_value, min](std::string_view text) {
                 return parse_freq_or_off(text, off_value, min);
             }});
}

std::string format_freq_or_off(float hz, float off_value, float min) {
    // An off_value at or below min marks the bottom end as off, otherwise the top end. A low cut
    // with off 20 and min 20 shows 20 Hz as "Off" and 21 Hz as "21 Hz". A high cut with off 20000
    // shows 20000 Hz and above as "Off".
    const bool off = off_value <= min ? hz <= off_value : hz >= off_value;
    return off ? "Off" : pm::format_hz_khz(hz, 0);
}

std::optional<float> parse_freq_or_off(std::string_view text, float off_value, float min) {
    // Trimmed and compared without case, so "OFF" and " off " both match. "off off" does not match
    // and falls to the number parser.
    if (pm::equals_ignoring_case(pm::trim(text), "off")) {
        return off_value;
    }
    std::optional<float> hz = pm::parse_hz_khz(text);
    // Values just inside the off point are shown as the off frequency itself ("20 Hz",
    // "20.0 kHz"). Reading that text back must give such a value again, not switch the
    // filter off; only "off" does that.
    if (hz && *hz == off_value) {
        // Steps one float toward the range: above the off value for a bottom-end off, below it for
        // a top-end off. Typing "20 Hz" into a low cut therefore yields a value just above 20,
        // which stays on.
        const float inside = off_value <= min ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity();
        hz = std::nextafter(off_value, inside);
    }
    return hz;
}

ContinuousParameter eq_gain_param(std::string name, float default_value) {
    return effect_float_param(std::move(name), default_value,
                              pm::FloatValueRange::linear(-18.0f, 18.0f), " dB");
}

std::string format_ms(float seconds) {
    const float ms = seconds * 1000.0f;
    // Infinity and NaN skip printf, which would spell them in its own way, and use format_shortest
    // instead.
    if (!std::isfinite(ms)) {
        return pm::format_shortest(ms);
    }
    std::array<char, 64> buffer{};
    // printf rounds an exact half to the even neighbour.
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.0f", static_cast<double>(ms));
    // A negative length means snprintf failed, so the result is empty rather than the unwritten
    // buffer.
    return length < 0 ? std::string() : std::string(buffer.data());
}

std::optional<float> parse_ms(std::string_view text) {
    text = pm::trim(text);
    // Strips each trailing "ms" in turn, so "100msms" becomes "100". The match is case-sensitive,
    // so "100 MS" is left for parse_float to reject.
    while (text.ends_with("ms")) {
        text.remove_suffix(2);
    }
    const std::optional<float> ms = pm::parse_float(text);
    if (!ms) {
        return std::nullopt;
    }
    // Dividing after parsing turns 100 ms into 0.1 s.
    return *ms / 1000.0f;
}

} // namespace kelvar_dsp::params::fx
