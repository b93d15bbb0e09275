/*
 * Builds two shared parameter shapes: an output gain that is held as linear gain but skewed, shown
 * and typed in decibels, and a MIDI channel selector that uses the organ's channel formatters.
 */
#include "tavlin/params/organ_param_builders.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "platform/param_model/formatters.hpp"
#include "tavlin/params/organ_formatters.hpp"

#include <cmath>

namespace tavlin::params {

namespace pm = platform::params;

namespace {

constexpr float kMinGain = 0.001f; // -60 dB
constexpr float kMinGain_db = -60.0f;
// At or below this level, db_to_gain returns exactly 0 instead of a tiny gain.
constexpr float kSilence_db = -100.0f;

// Decibels to gain, with -100 dB and below as silence.
float db_to_gain(float db) {
    return db <= kSilence_db ? 0.0f : kelvar_dsp::dsp::db_to_gain(db);
}

} // namespace

pm::ContinuousParameter gain_param(float default_db, float max_db) {
    const float max_gain = db_to_gain(max_db);
    const float mid_db = (max_db + kMinGain_db) / 2.0f;
    // Worked for max_db 12: max gain is 3.981, the midpoint -24 dB is gain 0.0631, so factor = log
    // 0.5 / log((0.0631 - 0.001) / (3.981 - 0.001)) ≈ 0.1666.
    const float factor =
        std::log(0.5f) / std::log((db_to_gain(mid_db) - kMinGain) / (max_gain - kMinGain));
    return pm::ContinuousParameter(
        "Gain", db_to_gain(default_db), pm::FloatValueRange::skewed(kMinGain, max_gain, factor),
        {.smoothing = pm::SmoothingStyle::logarithmic(50.0f),
         .unit = " dB",
         .value_to_string = [](float gain) { return pm::format_gain_db(gain, 2); },
         .string_to_value = [](std::string_view text) { return pm::parse_gain_db(text); }});
}

pm::IntegerParameter channel_param(std::string name, std::int32_t default_channel) {
    // Channel 0 stands for off, so the range starts at 0 rather than 1.
    return pm::IntegerParameter(std::move(name), default_channel, pm::IntValueRange::linear(0, 16),
                                {.value_to_string = format_channel,
                                 .string_to_value = parse_channel,
                                 .flags = {.non_automatable = true}});
}

} // namespace tavlin::params
