#include "tavlin/presets/preset_gain.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "kelvar_dsp/presets/preset_values.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>

namespace tavlin::presets {

namespace {

// The quietest gain a copied sound names by its level.
constexpr float kQuietestGain = 0.00001f;
// A float is named exactly by 9 significant digits.
constexpr int kMostDigits = 9;
// How far from the nearest level a level that loads the gain is looked for.
constexpr int kNeighbourSteps = 4;

// The level that the decimal with `digits` significant digits nearest to `db` reads
// as in a preset.
float level_with_digits(double db, int digits) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, db, std::chars_format::scientific, digits - 1);
    const auto level =
        kelvar_dsp::presets::parse_preset_float(std::string_view(text, written.ptr - text));
    return level ? level.value() : static_cast<float>(db);
}

// The shortest level that loads exactly `gain`, or nothing when none near its
// exact level does.
std::optional<float> shortest_level(float gain) {
    const double exact_db = 20.0 * std::log10(static_cast<double>(gain));
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        const float level = level_with_digits(exact_db, digits);
        if (preset_gain(level) == gain) {
            return level;
        }
    }
    // Rounding the exact level may land a float or two beside the levels that load it.
    const float nearest = level_with_digits(exact_db, kMostDigits);
    for (const float direction : {FLT_MAX, -FLT_MAX}) {
        float level = nearest;
        for (int step = 0; step < kNeighbourSteps; ++step) {
            level = std::nextafter(level, direction);
            if (preset_gain(level) == gain) {
                return level;
            }
        }
    }
    return std::nullopt;
}

} // namespace

float preset_gain(float gain_db) {
    // A NaN level is not above the silence mark.
    return gain_db > kSilentGainDb ? kelvar_dsp::dsp::db_to_gain(gain_db) : 0.0f;
}

float preset_gain_db(float gain) {
    if (!(gain > kQuietestGain)) {
        return kSilentGainDb; // NaN too
    }
    if (const std::optional<float> level = shortest_level(gain)) {
        return *level;
    }
    const float nearest =
        level_with_digits(20.0 * std::log10(static_cast<double>(gain)), kMostDigits);
    return shortest_level(preset_gain(nearest)).value_or(nearest);
}

} // namespace tavlin::presets
