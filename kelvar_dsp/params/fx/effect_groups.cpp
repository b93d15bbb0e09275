/*
 * Builds each effect's parameter group from that effect's settings struct: the constructor seeds
 * every parameter's default from a settings field, param_map lists the parameters under short
 * keys, and deserialize_fields hands its fields to the logger. Each group's on switch starts on
 * only when the settings' mix is above 0. The helpers in the anonymous namespace fix the shared
 * ranges, units and defaults for rates, sync divisions and choice lists.
 */
#include "kelvar_dsp/params/fx/effect_groups.hpp"

#include "kelvar_dsp/params/fx/fx_choices.hpp"
#include "kelvar_dsp/params/fx/param_builders.hpp"
#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"

namespace kelvar_dsp::params::fx {

namespace {

namespace pm = platform::params;
using pm::FloatValueRange;
using pm::leaf_entry;
using pm::SmoothingStyle;

// Passed with every group's fields to log_unknown_fields, so all effects log under one name.
constexpr const char* log_target = "kelvar_dsp::params::fx";

// The rate knobs of the chorus and flanger: more room for slow rates.
constexpr float rate_skew = 0.35355338f;
// Distance and spread move the rotary's microphones; faster changes would click.
constexpr float rotary_smoothing_ms = 200.0f;

// Chorus and flanger rates share one range, 0.05 to 10 Hz on the rate_skew curve, so a change here
// moves both knobs; the EQ's mid Q reuses only the skew.
ContinuousParameter rate_param(std::string name, float default_value) {
    return effect_float_param(std::move(name), default_value,
                              FloatValueRange::skewed(0.05f, 10.0f, rate_skew), " Hz");
}

// Every sync choice starts at SyncDivision::Off, whatever the settings hold, and takes its
// variants from sync_division_variants.
ChoiceParameter sync_param(std::string name) {
    return ChoiceParameter(std::move(name), static_cast<std::int32_t>(SyncDivision::Off),
                           sync_division_variants());
}

// Starting at a setting's code: a number, or the effect's own enumeration.
template <typename Code>
ChoiceParameter choice_param(std::string name, Code code, std::vector<pm::ChoiceVariant> variants) {
    // The code, cast to int32, is the choice the parameter starts at.
    return ChoiceParameter(std::move(name), static_cast<std::int32_t>(code), std::move(variants));
}

} // namespace

// A settings mix of 0 starts the filter off while its mix parameter still keeps that 0; the cutoff
// spans 20 Hz to 20 kHz.
FilterParams::FilterParams(const effects::filter::FilterSettings& s)
    : on("Filter On", s.mix > 0.0f),
      mode(choice_param("Filter Mode", s.mode, filter_mode_variants())),
      cutoff(freq_param("Filter Cutoff", s.cutoff_hz, 20.0f, 20000.0f)),
      res(unit_param("Filter Resonance", s.resonance)), mix(unit_param("Filter Mix", s.mix)) {}

// One entry per field, in the constructor's order, each keyed by its member's own name rather than
// the display name.
std::vector<ParamEntry> FilterParams::param_map() const {
    return {leaf_entry("on", on), leaf_entry("mode", mode), leaf_entry("cutoff", cutoff),
            leaf_entry("res", res), leaf_entry("mix", mix)};
}

// Sets nothing: the method is const, and the fields only go to the unknown-field log under
// log_target.
void FilterParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Drive uses a skewed 1 to 20 range with skew 0.5, bias a linear -1 to 1, presence 0 to 12 dB;
// tone and keep are unit parameters.
DistParams::DistParams(const effects::distortion::DistortionSettings& s)
    : on("Dist On", s.mix > 0.0f),
      drive(effect_float_param("Dist Drive", s.drive, FloatValueRange::skewed(1.0f, 20.0f, 0.5f))),
      tone(unit_param("Dist Tone", s.tone)), mix(unit_param("Dist Mix", s.mix)),
      shape(choice_param("Dist Shape", s.shape, dist_shape_variants())),
      bias(effect_float_param("Dist Bias", s.bias, FloatValueRange::linear(-1.0f, 1.0f))),
      lcut(freq_param("Dist Low Cut", s.low_cut_hz, 20.0f, 800.0f)),
      pres(effect_float_param("Dist Presence", s.presence_db, FloatValueRange::linear(0.0f, 12.0f),
                              " dB")),
      xover(freq_param("Dist Crossover", s.crossover_hz, 60.0f, 500.0f)),
      keep(unit_param("Dist Keep", s.keep)) {}

// Ten entries in the constructor's order, each under its member's name.
std::vector<ParamEntry> DistParams::param_map() const {
    return {leaf_entry("on", on),     leaf_entry("drive", drive), leaf_entry("tone", tone),
            leaf_entry("mix", mix),   leaf_entry("shape", shape), leaf_entry("bias", bias),
            leaf_entry("lcut", lcut), leaf_entry("pres", pres),   leaf_entry("xover", xover),
            leaf_entry("keep", keep)};
}

void DistParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Voices is an integer parameter from 1 to 4; tone's last argument is 20 kHz, its range's top,
// where the EQ's low cut passes its bottom, 20 Hz.
ChorusParams::ChorusParams(const effects::ChorusSettings& s)
    : on("Chorus On", s.mix > 0.0f), rate(rate_param("Chorus Rate", s.rate_hz)),
      sync(sync_param("Chorus Sync")),
      depth(effect_float_param("Chorus Depth", s.depth_ms, FloatValueRange::linear(0.0f, 15.0f),
                               " ms")),
      delay(effect_float_param("Chorus Delay", s.delay_ms, FloatValueRange::linear(1.0f, 25.0f),
                               " ms")),
      mix(unit_param("Chorus Mix", s.mix)),
      voices("Chorus Voices", s.voices, pm::IntValueRange::linear(1, 4)),
      spread(unit_param("Chorus Spread", s.spread)),
      shape(choice_param("Chorus Shape", s.shape, lfo_shape_variants())),
      phase(effect_float_param("Chorus Phase", s.phase_deg, FloatValueRange::linear(0.0f, 180.0f),
                               "°")),
      tone(freq_param_with_off("Chorus Tone", s.tone_hz, 1000.0f, 20000.0f, 20000.0f)),
      drift(unit_param("Chorus Drift", s.drift)) {}

// Twelve entries, the most of any group here, each under its member's name.
std::vector<ParamEntry> ChorusParams::param_map() const {
    return {leaf_entry("on", on),         leaf_entry("rate", rate),     leaf_entry("sync", sync),
            leaf_entry("depth", depth),   leaf_entry("delay", delay),   leaf_entry("mix", mix),
            leaf_entry("voices", voices), leaf_entry("spread", spread), leaf_entry("shape", shape),
            leaf_entry("phase", phase),   leaf_entry("tone", tone),     leaf_entry("drift", drift)};
}

void ChorusParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Feedback may be negative, from -0.95 to 0.95; depth starts at 0.1 ms where the chorus's starts
// at 0.
FlangerParams::FlangerParams(const effects::FlangerSettings& s)
    : on("Flanger On", s.mix > 0.0f), rate(rate_param("Flanger Rate", s.rate_hz)),
      sync(sync_param("Flanger Sync")),
      depth(effect_float_param("Flanger Depth", s.depth_ms, FloatValueRange::linear(0.1f, 7.0f),
                               " ms")),
      delay(effect_float_param("Flanger Delay", s.delay_ms, FloatValueRange::linear(1.0f, 15.0f),
                               " ms")),
      fb(effect_float_param("Flanger Feedback", s.feedback,
                            FloatValueRange::linear(-0.95f, 0.95f))),
      mix(unit_param("Flanger Mix", s.mix)),
      shape(choice_param("Flanger Shape", s.shape, lfo_shape_variants())),
      phase(effect_float_param("Flanger Phase", s.phase_deg, FloatValueRange::linear(0.0f, 180.0f),
                               "°")),
      damp(freq_param("Flanger Damp", s.damp_hz, 500.0f, 20000.0f)) {}

std::vector<ParamEntry> FlangerParams::param_map() const {
    return {leaf_entry("on", on),       leaf_entry("rate", rate),   leaf_entry("sync", sync),
            leaf_entry("depth", depth), leaf_entry("delay", delay), leaf_entry("fb", fb),
            leaf_entry("mix", mix),     leaf_entry("shape", shape), leaf_entry("phase", phase),
            leaf_entry("damp", damp)};
}

void FlangerParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Time spans 0.02 to 2 s on a 0.5 skew; the delay's low cut reaches up to 2 kHz, well above the
// distortion's 800 Hz.
DelayParams::DelayParams(const effects::DelaySettings& s)
    : on("Delay On", s.mix > 0.0f), type(choice_param("Delay Type", s.type, delay_type_variants())),
      sync(sync_param("Delay Sync")),
      // Not smoothed: the delay glides its read position itself.
      time(effect_float_param("Delay Time", s.time_s, FloatValueRange::skewed(0.02f, 2.0f, 0.5f),
                              " s", SmoothingStyle::none(), 3)),
      fb(effect_float_param("Delay Feedback", s.feedback, FloatValueRange::linear(0.0f, 0.95f))),
      lcut(freq_param("Delay Low Cut", s.low_cut_hz, 20.0f, 2000.0f)),
      hcut(freq_param("Delay High Cut", s.high_cut_hz, 500.0f, 20000.0f)),
      mix(unit_param("Delay Mix", s.mix)) {}

// Eight entries; sync sits between type and time, as in the constructor.
std::vector<ParamEntry> DelayParams::param_map() const {
    return {leaf_entry("on", on),     leaf_entry("type", type), leaf_entry("sync", sync),
            leaf_entry("time", time), leaf_entry("fb", fb),     leaf_entry("lcut", lcut),
            leaf_entry("hcut", hcut), leaf_entry("mix", mix)};
}

void DelayParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Pre-delay alone starts at a fixed 0 rather than a settings field; its value spans 0 to 0.25, and
// both the text shown and the text typed go through format_ms and parse_ms.
ReverbParams::ReverbParams(const effects::ReverbSettings& s)
    : on("Reverb On", s.mix > 0.0f),
      type(choice_param("Reverb Type", s.algorithm, reverb_kind_variants())),
      size(unit_param("Reverb Size", s.size)), damp(unit_param("Reverb Damp", s.damp)),
      width(unit_param("Reverb Width", s.width)), mix(unit_param("Reverb Mix", s.mix)),
      // Not smoothed: the reverb cross-fades a changed pre-delay itself.
      pre("Reverb Pre-delay", 0.0f, FloatValueRange::linear(0.0f, 0.25f),
          {.unit = " ms",
           .value_to_string = [](float seconds) { return format_ms(seconds); },
           .string_to_value = [](std::string_view text) { return parse_ms(text); }}) {}

std::vector<ParamEntry> ReverbParams::param_map() const {
    return {leaf_entry("on", on),     leaf_entry("type", type),   leaf_entry("size", size),
            leaf_entry("damp", damp), leaf_entry("width", width), leaf_entry("mix", mix),
            leaf_entry("pre", pre)};
}

void ReverbParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Low and high cut take freq_param_with_off; the three gains share eq_gain_param, and mid Q runs
// 0.3 to 8 on the rate skew.
EqParams::EqParams(const effects::eq::EqSettings& s)
    : on("EQ On", s.mix > 0.0f),
      lcut(freq_param_with_off("EQ Low Cut", s.low_cut_hz, 20.0f, 1000.0f, 20.0f)),
      lfreq(freq_param("EQ Low Freq", s.low_freq_hz, 30.0f, 500.0f)),
      lgain(eq_gain_param("EQ Low Gain", s.low_gain_db)),
      mfreq(freq_param("EQ Mid Freq", s.mid_freq_hz, 100.0f, 10000.0f)),
      mgain(eq_gain_param("EQ Mid Gain", s.mid_gain_db)),
      mq(effect_float_param("EQ Mid Q", s.mid_q, FloatValueRange::skewed(0.3f, 8.0f, rate_skew))),
      hfreq(freq_param("EQ High Freq", s.high_freq_hz, 1000.0f, 16000.0f)),
      hgain(eq_gain_param("EQ High Gain", s.high_gain_db)),
      hcut(freq_param_with_off("EQ High Cut", s.high_cut_hz, 1000.0f, 20000.0f, 20000.0f)),
      mix(unit_param("EQ Mix", s.mix)) {}

// Eleven entries, from on through the low, mid and high bands to mix, each under its member's
// name.
std::vector<ParamEntry> EqParams::param_map() const {
    return {leaf_entry("on", on),       leaf_entry("lcut", lcut),   leaf_entry("lfreq", lfreq),
            leaf_entry("lgain", lgain), leaf_entry("mfreq", mfreq), leaf_entry("mgain", mgain),
            leaf_entry("mq", mq),       leaf_entry("hfreq", hfreq), leaf_entry("hgain", hgain),
            leaf_entry("hcut", hcut),   leaf_entry("mix", mix)};
}

void EqParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

// Distance and spread glide linearly over rotary_smoothing_ms, while balance and mix are built
// without a smoothing argument. The speed choice starts at the code of s.speed: Stop 0, Slow 1 or
// Fast 2.
RotaryParams::RotaryParams(const effects::rotary::RotarySettings& s)
    : on("Rotary On", s.mix > 0.0f),
      speed(choice_param("Rotary Speed", s.speed, rotary_speed_variants())),
      brake("Rotary Brake", s.brake),
      dist(effect_float_param("Rotary Distance", s.distance_m, FloatValueRange::linear(0.4f, 2.0f),
                              " m", SmoothingStyle::linear(rotary_smoothing_ms))),
      spread(effect_float_param("Rotary Spread", s.spread_deg,
                                FloatValueRange::linear(0.0f, 180.0f), "°",
                                SmoothingStyle::linear(rotary_smoothing_ms))),
      bal(effect_float_param("Rotary Balance", s.balance, FloatValueRange::linear(-1.0f, 1.0f))),
      mix(unit_param("Rotary Mix", s.mix)) {}

std::vector<ParamEntry> RotaryParams::param_map() const {
    return {leaf_entry("on", on),     leaf_entry("speed", speed),   leaf_entry("brake", brake),
            leaf_entry("dist", dist), leaf_entry("spread", spread), leaf_entry("bal", bal),
            leaf_entry("mix", mix)};
}

// As in every group, no field is read back into the parameters.
void RotaryParams::deserialize_fields(const FieldMap& fields) const {
    platform::host::log_unknown_fields(log_target, fields);
}

} // namespace kelvar_dsp::params::fx
