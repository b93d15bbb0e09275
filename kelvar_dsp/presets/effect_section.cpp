/*
 * Reads and writes the effect section of a text preset by walking a single table, for_each_key,
 * which pairs each key with an EffectSettings field in section order. Writing and reading pass
 * different visitors to the same walk, so key order, key count and target fields cannot drift
 * apart between them. The type of each field picks the write_key or read_key overload: float, the
 * brake switch, or a small setting written by name or, without names, as a number. Reading starts
 * from the values that absent keys take, fills each required key and each optional key that is
 * present, and stops at the first failure, whose message it returns.
 */
#include "kelvar_dsp/presets/effect_section.hpp"

#include "kelvar_dsp/presets/preset_document.hpp"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace kelvar_dsp::presets {

namespace {

constexpr std::array<std::string_view, 3> kDistShapeNames{"Soft", "Hard", "Fold"};
constexpr std::array<std::string_view, 2> kLfoShapeNames{"Sine", "Triangle"};
constexpr std::array<std::string_view, 4> kDelayTypeNames{"Digital", "PingPong", "Tape", "Bbd"};
constexpr std::array<std::string_view, 3> kReverbTypeNames{"Room", "Hall", "Plate"};
constexpr std::array<std::string_view, 4> kFilterModeNames{"Lowpass", "Highpass", "Bandpass",
                                                           "Notch"};
constexpr std::array<std::string_view, 3> kRotarySpeedNames{"Stop", "Slow", "Fast"};

// An out-of-range code falls back to the first name; for example rotary speed code 9 is written
// "Stop" and therefore reads back as code 0, not 9.
std::string_view name_of(std::span<const std::string_view> names, std::uint8_t code) {
    return code < names.size() ? names[code] : names[0];
}

// The index of the value's name, compared byte for byte in index order.
TextResult<std::uint8_t> read_name(const PresetFields& fields, std::string_view key,
                                   std::span<const std::string_view> names) {
    const auto value = fields.get(key);
    if (!value) {
        return value.pass_failure<std::uint8_t>();
    }
    // Comparison is exact and case-sensitive, so "pingpong" does not match "PingPong"; the first
    // matching index wins.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == value.value()) {
            return TextResult<std::uint8_t>::success(static_cast<std::uint8_t>(i));
        }
    }
    // Example: key delay_type with value "Ping-Pong" gives "unknown delay_type: Ping-Pong".
    std::string message = "unknown ";
    message += key;
    message += ": ";
    message += value.value();
    return TextResult<std::uint8_t>::failure(std::move(message));
}

// The matched index is cast straight to the enum, so each names table must list its names in the
// enumeration's order.
template <class Enum>
TextResult<Enum> read_enum(const PresetFields& fields, std::string_view key,
                           std::span<const std::string_view> names) {
    const auto code = read_name(fields, key, names);
    if (!code) {
        return code.template pass_failure<Enum>();
    }
    return TextResult<Enum>::success(static_cast<Enum>(code.value()));
}

// One key of the section: its name, whether a text must hold it, and for a
// small setting written by name, the names of its codes. The field's type
// says the rest: a float, the rotary brake (true or false), a small setting
// by name, or, without names, the chorus voices as a number.
struct EffectKey {
    std::string_view key;
    // A required key is read even when absent, which is what produces the missing-key failure.
    bool required = false;
    // Empty except for name keys; a small setting with an empty span is read and written as a
    // plain integer.
    std::span<const std::string_view> names{};
};

constexpr EffectKey required_key(std::string_view key) {
    return {.key = key, .required = true};
}

constexpr EffectKey optional_key(std::string_view key) {
    return {.key = key};
}

constexpr EffectKey name_key(std::string_view key, std::span<const std::string_view> names) {
    return {.key = key, .names = names};
}

// Every key with its field, in section order: `key(EffectKey, field)`. The
// settings are const when they are written out.
template <typename Settings, typename Visit>
constexpr void for_each_key(Settings& s, Visit&& key) {
    // Settings may be const or mutable, and the field references taken here follow that constness,
    // so the same walk feeds both the writer and the reader.
    auto& distortion = s.distortion;
    key(required_key("dist_drive"), distortion.drive);
    key(required_key("dist_tone"), distortion.tone);
    key(required_key("dist_mix"), distortion.mix);
    key(name_key("dist_shape", kDistShapeNames), distortion.shape);
    key(optional_key("dist_bias"), distortion.bias);
    key(optional_key("dist_low_cut"), distortion.low_cut_hz);
    key(optional_key("dist_presence"), distortion.presence_db);
    key(optional_key("dist_xover"), distortion.crossover_hz);
    key(optional_key("dist_keep"), distortion.keep);
    auto& chorus = s.chorus;
    key(required_key("chorus_rate"), chorus.rate_hz);
    key(required_key("chorus_depth"), chorus.depth_ms);
    key(required_key("chorus_delay"), chorus.delay_ms);
    key(required_key("chorus_mix"), chorus.mix);
    // The only small setting without names; it goes through the integer path and is limited to
    // 1..4 on reading.
    key(optional_key("chorus_voices"), chorus.voices);
    key(optional_key("chorus_spread"), chorus.spread);
    key(name_key("chorus_shape", kLfoShapeNames), chorus.shape);
    key(optional_key("chorus_phase"), chorus.phase_deg);
    key(optional_key("chorus_tone"), chorus.tone_hz);
    key(optional_key("chorus_drift"), chorus.drift);
    auto& delay = s.delay;
    key(required_key("delay_time"), delay.time_s);
    key(required_key("delay_feedback"), delay.feedback);
    key(required_key("delay_mix"), delay.mix);
    key(name_key("delay_type", kDelayTypeNames), delay.type);
    key(optional_key("delay_low_cut"), delay.low_cut_hz);
    key(optional_key("delay_high_cut"), delay.high_cut_hz);
    auto& reverb = s.reverb;
    key(required_key("reverb_size"), reverb.size);
    key(required_key("reverb_damp"), reverb.damp);
    key(required_key("reverb_width"), reverb.width);
    key(required_key("reverb_mix"), reverb.mix);
    key(name_key("reverb_type", kReverbTypeNames), reverb.algorithm);
    auto& flanger = s.flanger;
    key(optional_key("flanger_rate"), flanger.rate_hz);
    key(optional_key("flanger_depth"), flanger.depth_ms);
    key(optional_key("flanger_delay"), flanger.delay_ms);
    key(optional_key("flanger_feedback"), flanger.feedback);
    key(optional_key("flanger_mix"), flanger.mix);
    key(name_key("flanger_shape", kLfoShapeNames), flanger.shape);
    key(optional_key("flanger_phase"), flanger.phase_deg);
    key(optional_key("flanger_damp"), flanger.damp_hz);
    auto& filter = s.filter;
    key(name_key("fxfilter_mode", kFilterModeNames), filter.mode);
    key(optional_key("fxfilter_cutoff"), filter.cutoff_hz);
    key(optional_key("fxfilter_res"), filter.resonance);
    key(optional_key("fxfilter_mix"), filter.mix);
    auto& eq = s.eq;
    key(optional_key("eq_low_cut"), eq.low_cut_hz);
    key(optional_key("eq_low_freq"), eq.low_freq_hz);
    key(optional_key("eq_low_gain"), eq.low_gain_db);
    key(optional_key("eq_mid_freq"), eq.mid_freq_hz);
    key(optional_key("eq_mid_gain"), eq.mid_gain_db);
    key(optional_key("eq_mid_q"), eq.mid_q);
    key(optional_key("eq_high_freq"), eq.high_freq_hz);
    key(optional_key("eq_high_gain"), eq.high_gain_db);
    key(optional_key("eq_high_cut"), eq.high_cut_hz);
    key(optional_key("eq_mix"), eq.mix);
    auto& rotary = s.rotary;
    key(name_key("rotary_speed", kRotarySpeedNames), rotary.speed);
    // The brake is the only bool field, so it alone goes through the true/false overloads.
    key(optional_key("rotary_brake"), rotary.brake);
    key(optional_key("rotary_distance"), rotary.distance_m);
    key(optional_key("rotary_spread"), rotary.spread_deg);
    key(optional_key("rotary_balance"), rotary.balance);
    key(optional_key("rotary_mix"), rotary.mix);
}

// Runs the walk at compile time only to count keys, so the static_assert keeps the header's 58 in
// step with the table.
constexpr std::size_t key_count() {
    EffectSettings settings;
    std::size_t count = 0;
    for_each_key(settings, [&count](const EffectKey&, auto&) { ++count; });
    return count;
}

static_assert(key_count() == kEffectKeyCount);

// What a key a text leaves out reads as: Init's value, except that a text
// without a rotary section switches the rotary speaker off.
EffectSettings absent_key_values() {
    // Default construction gives Init's values; only the rotary mix is changed, so every other
    // optional key that is missing keeps its Init value.
    EffectSettings settings;
    settings.rotary.mix = 0.0f;
    return settings;
}

// A small setting: one of an effect's enumerations, or a code in a byte.
template <typename T>
concept SmallSetting = std::is_enum_v<T> || std::same_as<T, std::uint8_t>;

void write_key(std::string& document, const EffectKey& key, float value) {
    write_float_line(document, key.key, value);
}

void write_key(std::string& document, const EffectKey& key, bool on) {
    write_bool_line(document, key.key, on);
}

template <SmallSetting Code>
void write_key(std::string& document, const EffectKey& key, Code code) {
    const auto value = static_cast<std::uint8_t>(code);
    // Only chorus_voices has no names here, so it is the one written as a number.
    if (key.names.empty()) {
        write_int_line(document, key.key, value);
    } else {
        write_text_line(document, key.key, name_of(key.names, value));
    }
}

// The key's value from the text into its field, or the message.
TextStatus read_key(const PresetFields& fields, const EffectKey& key, float& field) {
    const auto value = fields.get_float(key.key);
    if (!value) {
        return value.pass_failure<Done>();
    }
    // The field is assigned only after a successful parse; on failure it keeps its previous value.
    field = value.value();
    return TextStatus::success({});
}

TextStatus read_key(const PresetFields& fields, const EffectKey& key, bool& field) {
    const auto on = fields.get_bool(key.key);
    if (!on) {
        return on.pass_failure<Done>();
    }
    field = on.value();
    return TextStatus::success({});
}

// A name, or the voice count, limited to 1..4.
template <SmallSetting Code>
TextStatus read_key(const PresetFields& fields, const EffectKey& key, Code& field) {
    if (key.names.empty()) {
        const auto count = fields.get_int(key.key);
        if (!count) {
            return count.pass_failure<Done>();
        }
        // Clamps the parsed int to 1..4, so 7 becomes 4 and 0 or -3 become 1.
        field = static_cast<Code>(std::min(std::max(count.value(), 1), 4));
        return TextStatus::success({});
    }
    const auto code = read_name(fields, key.key, key.names);
    if (!code) {
        return code.pass_failure<Done>();
    }
    // read_name only returns indices inside the names table, so the code stored here is always one
    // of the listed codes.
    field = static_cast<Code>(code.value());
    return TextStatus::success({});
}

} // namespace

// These six accessors expose the same tables the writer uses, so their texts match what
// write_effect_settings produces.
std::string_view dist_shape_name(DistShape shape) {
    return name_of(kDistShapeNames, static_cast<std::uint8_t>(shape));
}

std::string_view lfo_shape_name(LfoShape shape) {
    return name_of(kLfoShapeNames, static_cast<std::uint8_t>(shape));
}

std::string_view delay_type_name(DelayType type) {
    return name_of(kDelayTypeNames, static_cast<std::uint8_t>(type));
}

std::string_view reverb_type_name(ReverbKind kind) {
    return name_of(kReverbTypeNames, static_cast<std::uint8_t>(kind));
}

std::string_view filter_mode_name(FilterMode mode) {
    return name_of(kFilterModeNames, static_cast<std::uint8_t>(mode));
}

std::string_view rotary_speed_name(RotarySpeed speed) {
    return name_of(kRotarySpeedNames, static_cast<std::uint8_t>(speed));
}

TextResult<FilterMode> read_filter_mode(const PresetFields& fields) {
    return read_enum<FilterMode>(fields, "fxfilter_mode", kFilterModeNames);
}

TextResult<RotarySpeed> read_rotary_speed(const PresetFields& fields) {
    return read_enum<RotarySpeed>(fields, "rotary_speed", kRotarySpeedNames);
}

TextResult<DelayType> read_delay_type(const PresetFields& fields) {
    return read_enum<DelayType>(fields, "delay_type", kDelayTypeNames);
}

TextResult<ReverbKind> read_reverb_type(const PresetFields& fields) {
    return read_enum<ReverbKind>(fields, "reverb_type", kReverbTypeNames);
}

TextResult<LfoShape> read_lfo_shape(const PresetFields& fields, std::string_view key) {
    return read_enum<LfoShape>(fields, key, kLfoShapeNames);
}

void write_effect_settings(std::string& document, const EffectSettings& settings) {
    // Appends one line per key in walk order, with no checks on the values.
    for_each_key(settings, [&document](const EffectKey& key, const auto& field) {
        write_key(document, key, field);
    });
}

TextResult<EffectSettings> read_effect_settings(const PresetFields& fields) {
    // Starting from the absent-key values is what gives a missing optional key its default.
    EffectSettings settings = absent_key_values();
    TextStatus status = TextStatus::success({});
    for_each_key(settings, [&](const EffectKey& key, auto& field) {
        // Once status has failed, every later key is skipped, so the first failing key in section
        // order sets the message, whatever the order of lines in the text.
        if (status && (key.required || fields.contains(key.key))) {
            status = read_key(fields, key, field);
        }
    });
    if (!status) {
        return status.pass_failure<EffectSettings>();
    }
    return TextResult<EffectSettings>::success(settings);
}

} // namespace kelvar_dsp::presets
