/*
 * Turns parameter values into display text and parses typed text back: rounded numbers, decibel
 * gains, frequencies in Hz or kHz, and note names. Finite numbers go through print_fixed, and NaN
 * and infinities become the words from non_finite_text. Each parser trims the text and strips its
 * unit, then hands the rest to parse_float or parse_int, and gives nothing when that parse fails.
 */
#include "platform/param_model/formatters.hpp"

#include "platform/param_model/text_number.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace platform::params {

namespace {

// Rounding of the printed digits is printf's, done on the double. The result is empty only when
// snprintf reports an error, and the length is capped at the buffer in case the output was cut
// short.
std::string print_fixed(float value, int decimals) {
    std::array<char, 64> buffer{};
    // %f of the largest float needs 39 digits before the point; the buffer and the
    // clamped decimals leave room for it.
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, static_cast<double>(value));
    if (length < 0) {
        return {};
    }
    return std::string(buffer.data(),
                       std::min(static_cast<std::size_t>(length), buffer.size() - 1));
}

std::string non_finite_text(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    return value > 0.0f ? "inf" : "-inf";
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

// Pitch class of a note letter, C = 0.
std::optional<std::int32_t> pitch_class(char letter) {
    // Indexed by letter minus 'A', so A is 9 and C is 0. Lowercase a to g are folded to uppercase
    // first, and any other character fails the range check.
    static constexpr std::array<std::int32_t, 7> classes{9, 11, 0, 2, 4, 5, 7}; // A..G
    const char upper =
        (letter >= 'a' && letter <= 'g') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'G') {
        return std::nullopt;
    }
    return classes[static_cast<std::size_t>(upper - 'A')];
}

} // namespace

std::string format_rounded(float value, int decimals) {
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    // For example, 0.125 at 2 places scales to 12.5, rounds away from zero to 13, and prints as
    // 0.13.
    decimals = std::clamp(decimals, 0, 6);
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    float rounded = std::round(value * scale) / scale;
    if (!std::isfinite(rounded)) {
        rounded = value; // too large to scale: already a whole number
    }
    // For example, -0.001 at 2 places rounds to -0.0, which compares equal to zero and is replaced
    // by +0.
    if (rounded == 0.0f) {
        rounded = 0.0f; // no "-0.00"
    }
    return print_fixed(rounded, decimals);
}

std::string format_gain_db(float gain, int decimals) {
    // This covers zero, negative gains and anything under -100 dB.
    if (gain < 1e-5f) {
        return "-inf";
    }
    return format_rounded(20.0f * std::log10(gain), decimals);
}

std::optional<float> parse_gain_db(std::string_view text) {
    // Drops any trailing run of blanks and the letters d and b, in any order and case. So "12DB"
    // and "-6 dB " leave just the number, and a bare "dB" leaves nothing to parse.
    while (!text.empty() && (text.back() == ' ' || text.back() == 'd' || text.back() == 'D' ||
                             text.back() == 'b' || text.back() == 'B')) {
        text.remove_suffix(1);
    }
    text = trim(text);
    if (equals_ignoring_case(text, "-inf")) {
        return 0.0f;
    }
    const std::optional<float> db = parse_float(text);
    if (!db) {
        return std::nullopt;
    }
    // Matches format_gain_db, which shows gains under 1e-5 (-100 dB) as -inf.
    if (*db <= -100.0f) {
        return 0.0f;
    }
    return std::pow(10.0f, *db / 20.0f);
}

std::string format_hz_khz(float hz, int decimals) {
    if (!std::isfinite(hz)) {
        return non_finite_text(hz);
    }
    decimals = std::clamp(decimals, 0, 6);
    // The unit is chosen on the rounded value: 999.5 Hz would otherwise print as "1000 Hz", so it
    // becomes "1.0 kHz".
    if (std::round(hz) < 1000.0f) {
        return print_fixed(hz, decimals) + " Hz";
    }
    return print_fixed(hz / 1000.0f, std::max(decimals, 1)) + " kHz";
}

std::optional<std::int32_t> parse_note_name(std::string_view text) {
    text = trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> pitch = pitch_class(text.front());
    if (!pitch) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    std::int64_t semitone = *pitch;
    if (!text.empty() && text.front() == '#') {
        ++semitone;
        text.remove_prefix(1);
    }
    // The octave follows the name directly: no blank, no "+".
    if (text.empty() || !(text.front() == '-' || (text.front() >= '0' && text.front() <= '9'))) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> octave = parse_int(text);
    if (!octave) {
        return std::nullopt;
    }
    // Octave -1 starts at 0: C3 is 4*12+0 = 48 and A4 is 5*12+9 = 69. The 64-bit arithmetic keeps
    // huge octaves from overflowing before the range check.
    const std::int64_t note = (static_cast<std::int64_t>(*octave) + 1) * 12 + semitone;
    if (note < INT32_MIN || note > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(note);
}

std::optional<float> parse_hz_khz(std::string_view text) {
    text = trim(text);
    float scale = 1.0f;
    std::string_view number = text;
    // kHz is tested first, because any text ending in "khz" also ends in "hz".
    if (ends_with_ignoring_case(text, "khz")) {
        scale = 1000.0f;
        number = text.substr(0, text.size() - 3);
    } else if (ends_with_ignoring_case(text, "hz")) {
        number = text.substr(0, text.size() - 2);
    }
    // A plain number wins, and only text that does not parse as one is tried as a note name.
    // Scaling by 1000 can turn a finite number infinite, and that result is rejected.
    if (const std::optional<float> value = parse_float(number)) {
        const float hz = *value * scale;
        return std::isfinite(hz) ? std::optional(hz) : std::nullopt;
    }

    std::string_view name = text;
    float cents = 0.0f;
    // Everything after the first comma must parse as cents, so "A4," and "A4, x" give nothing.
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        name = text.substr(0, comma);
        const std::optional<float> offset = parse_float(text.substr(comma + 1));
        if (!offset) {
            return std::nullopt;
        }
        cents = *offset;
    }
    const std::optional<std::int32_t> note = parse_note_name(name);
    if (!note) {
        return std::nullopt;
    }
    // Semitones from A4: "A4, 100" is 1 semitone up, and 440 * 2^(1/12) ≈ 466.16 Hz.
    const float semitones =
        static_cast<float>(*note - static_cast<std::int64_t>(69)) + cents / 100.0f;
    const float hz = 440.0f * std::exp2(semitones / 12.0f);
    if (!std::isfinite(hz)) {
        return std::nullopt;
    }
    return hz;
}

} // namespace platform::params
