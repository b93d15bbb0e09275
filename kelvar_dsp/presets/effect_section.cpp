#include "kelvar_dsp/presets/effect_section.hpp"

#include "kelvar_dsp/presets/preset_document.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::presets {

namespace {

constexpr std::array<std::string_view, 3> kDistShapeNames{"Soft", "Hard", "Fold"};
constexpr std::array<std::string_view, 2> kLfoShapeNames{"Sine", "Triangle"};
constexpr std::array<std::string_view, 4> kDelayTypeNames{"Digital", "PingPong", "Tape", "Bbd"};
constexpr std::array<std::string_view, 3> kReverbTypeNames{"Room", "Hall", "Plate"};
constexpr std::array<std::string_view, 4> kFilterModeNames{"Lowpass", "Highpass", "Bandpass",
                                                           "Notch"};
constexpr std::array<std::string_view, 3> kRotarySpeedNames{"Stop", "Slow", "Fast"};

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
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == value.value()) {
            return TextResult<std::uint8_t>::success(static_cast<std::uint8_t>(i));
        }
    }
    std::string message = "unknown ";
    message += key;
    message += ": ";
    message += value.value();
    return TextResult<std::uint8_t>::failure(std::move(message));
}

template <class Enum>
TextResult<Enum> read_enum(const PresetFields& fields, std::string_view key,
                           std::span<const std::string_view> names) {
    const auto code = read_name(fields, key, names);
    if (!code) {
        return code.template pass_failure<Enum>();
    }
    return TextResult<Enum>::success(static_cast<Enum>(code.value()));
}

// One key of the section: where its value lives in EffectSettings, how it is
// written and read, and its default when it may be left out.
struct EffectKey {
    enum class Kind : std::uint8_t { Float, Name, VoiceCount, Switch };

    std::string_view key;
    Kind kind = Kind::Float;
    bool required = false;
    float EffectSettings::*float_field = nullptr;
    std::uint8_t EffectSettings::*code_field = nullptr; // names and the voice count
    bool EffectSettings::*switch_field = nullptr;
    std::span<const std::string_view> names{};
    float default_float = 0.0f;
    std::uint8_t default_code = 0;
};

constexpr EffectKey required_float(std::string_view key, float EffectSettings::*field) {
    return {.key = key, .kind = EffectKey::Kind::Float, .required = true, .float_field = field};
}

constexpr EffectKey optional_float(std::string_view key, float EffectSettings::*field,
                                   float default_value) {
    return {.key = key,
            .kind = EffectKey::Kind::Float,
            .float_field = field,
            .default_float = default_value};
}

constexpr EffectKey optional_name(std::string_view key, std::uint8_t EffectSettings::*field,
                                  std::span<const std::string_view> names,
                                  std::uint8_t default_code) {
    return {.key = key,
            .kind = EffectKey::Kind::Name,
            .code_field = field,
            .names = names,
            .default_code = default_code};
}

using S = EffectSettings;

// Every default is Init's value except rotary_mix: a text without a rotary
// section switches the rotary speaker off.
constexpr std::array<EffectKey, kEffectKeyCount> kEffectKeys{{
    required_float("dist_drive", &S::dist_drive),
    required_float("dist_tone", &S::dist_tone),
    required_float("dist_mix", &S::dist_mix),
    optional_name("dist_shape", &S::dist_shape, kDistShapeNames, 0),
    optional_float("dist_bias", &S::dist_bias, 0.0f),
    optional_float("dist_low_cut", &S::dist_low_cut, 20.0f),
    optional_float("dist_presence", &S::dist_presence, 0.0f),
    optional_float("dist_xover", &S::dist_xover, 150.0f),
    optional_float("dist_keep", &S::dist_keep, 0.0f),
    required_float("chorus_rate", &S::chorus_rate),
    required_float("chorus_depth", &S::chorus_depth),
    required_float("chorus_delay", &S::chorus_delay),
    required_float("chorus_mix", &S::chorus_mix),
    {.key = "chorus_voices",
     .kind = EffectKey::Kind::VoiceCount,
     .code_field = &S::chorus_voices,
     .default_code = 2},
    optional_float("chorus_spread", &S::chorus_spread, 1.0f),
    optional_name("chorus_shape", &S::chorus_shape, kLfoShapeNames, 0),
    optional_float("chorus_phase", &S::chorus_phase, 90.0f),
    optional_float("chorus_tone", &S::chorus_tone, 20000.0f),
    optional_float("chorus_drift", &S::chorus_drift, 0.0f),
    required_float("delay_time", &S::delay_time),
    required_float("delay_feedback", &S::delay_feedback),
    required_float("delay_mix", &S::delay_mix),
    optional_name("delay_type", &S::delay_type, kDelayTypeNames, 0),
    optional_float("delay_low_cut", &S::delay_low_cut, 20.0f),
    optional_float("delay_high_cut", &S::delay_high_cut, 20000.0f),
    required_float("reverb_size", &S::reverb_size),
    required_float("reverb_damp", &S::reverb_damp),
    required_float("reverb_width", &S::reverb_width),
    required_float("reverb_mix", &S::reverb_mix),
    optional_name("reverb_type", &S::reverb_type, kReverbTypeNames, 0),
    optional_float("flanger_rate", &S::flanger_rate, 0.25f),
    optional_float("flanger_depth", &S::flanger_depth, 2.0f),
    optional_float("flanger_delay", &S::flanger_delay, 3.0f),
    optional_float("flanger_feedback", &S::flanger_feedback, 0.5f),
    optional_float("flanger_mix", &S::flanger_mix, 0.0f),
    optional_name("flanger_shape", &S::flanger_shape, kLfoShapeNames, 0),
    optional_float("flanger_phase", &S::flanger_phase, 180.0f),
    optional_float("flanger_damp", &S::flanger_damp, 20000.0f),
    optional_name("fxfilter_mode", &S::fxfilter_mode, kFilterModeNames, 0),
    optional_float("fxfilter_cutoff", &S::fxfilter_cutoff, 2000.0f),
    optional_float("fxfilter_res", &S::fxfilter_res, 0.2f),
    optional_float("fxfilter_mix", &S::fxfilter_mix, 0.0f),
    optional_float("eq_low_cut", &S::eq_low_cut, 20.0f),
    optional_float("eq_low_freq", &S::eq_low_freq, 120.0f),
    optional_float("eq_low_gain", &S::eq_low_gain, 0.0f),
    optional_float("eq_mid_freq", &S::eq_mid_freq, 1000.0f),
    optional_float("eq_mid_gain", &S::eq_mid_gain, 0.0f),
    optional_float("eq_mid_q", &S::eq_mid_q, 1.0f),
    optional_float("eq_high_freq", &S::eq_high_freq, 6000.0f),
    optional_float("eq_high_gain", &S::eq_high_gain, 0.0f),
    optional_float("eq_high_cut", &S::eq_high_cut, 20000.0f),
    optional_float("eq_mix", &S::eq_mix, 0.0f),
    optional_name("rotary_speed", &S::rotary_speed, kRotarySpeedNames, 1),
    {.key = "rotary_brake", .kind = EffectKey::Kind::Switch, .switch_field = &S::rotary_brake},
    optional_float("rotary_distance", &S::rotary_distance, 0.6f),
    optional_float("rotary_spread", &S::rotary_spread, 120.0f),
    optional_float("rotary_balance", &S::rotary_balance, 0.0f),
    optional_float("rotary_mix", &S::rotary_mix, 0.0f),
}};

// The key's default into its field.
void apply_default(const EffectKey& key, EffectSettings& settings) {
    switch (key.kind) {
    case EffectKey::Kind::Float:
        settings.*key.float_field = key.default_float;
        break;
    case EffectKey::Kind::Name:
    case EffectKey::Kind::VoiceCount:
        settings.*key.code_field = key.default_code;
        break;
    case EffectKey::Kind::Switch:
        settings.*key.switch_field = false;
        break;
    }
}

// The key's value from the text into its field, or the message.
TextStatus read_key(const EffectKey& key, const PresetFields& fields, EffectSettings& settings) {
    switch (key.kind) {
    case EffectKey::Kind::Float: {
        const auto value = fields.get_float(key.key);
        if (!value) {
            return value.pass_failure<Done>();
        }
        settings.*key.float_field = value.value();
        break;
    }
    case EffectKey::Kind::Name: {
        const auto code = read_name(fields, key.key, key.names);
        if (!code) {
            return code.pass_failure<Done>();
        }
        settings.*key.code_field = code.value();
        break;
    }
    case EffectKey::Kind::VoiceCount: {
        const auto count = fields.get_int(key.key);
        if (!count) {
            return count.pass_failure<Done>();
        }
        settings.*key.code_field =
            static_cast<std::uint8_t>(std::min(std::max(count.value(), 1), 4));
        break;
    }
    case EffectKey::Kind::Switch: {
        const auto on = fields.get_bool(key.key);
        if (!on) {
            return on.pass_failure<Done>();
        }
        settings.*key.switch_field = on.value();
        break;
    }
    }
    return TextStatus::success({});
}

} // namespace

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
    for (const EffectKey& key : kEffectKeys) {
        switch (key.kind) {
        case EffectKey::Kind::Float:
            write_float_line(document, key.key, settings.*key.float_field);
            break;
        case EffectKey::Kind::Name:
            write_text_line(document, key.key, name_of(key.names, settings.*key.code_field));
            break;
        case EffectKey::Kind::VoiceCount:
            write_int_line(document, key.key, settings.*key.code_field);
            break;
        case EffectKey::Kind::Switch:
            write_bool_line(document, key.key, settings.*key.switch_field);
            break;
        }
    }
}

TextResult<EffectSettings> read_effect_settings(const PresetFields& fields) {
    EffectSettings settings;
    for (const EffectKey& key : kEffectKeys) {
        if (!key.required && !fields.contains(key.key)) {
            apply_default(key, settings);
            continue;
        }
        const TextStatus status = read_key(key, fields, settings);
        if (!status) {
            return status.pass_failure<EffectSettings>();
        }
    }
    return TextResult<EffectSettings>::success(settings);
}

} // namespace kelvar_dsp::presets
