#include "kelvar_dsp/params/fx/fx_params.hpp"

#include <cstdint>
#include <type_traits>

namespace kelvar_dsp::params::fx {

namespace {

// A copied sound holds the values the user set, not where host modulation has them now.

void read_stored(const ContinuousParameter& parameter, float& field) {
    field = parameter.base_value();
}

// The chorus voices: the low byte of the count.
void read_stored(const IntegerParameter& parameter, std::uint8_t& field) {
    field = static_cast<std::uint8_t>(parameter.base_value() & 0xff);
}

void read_stored(const SwitchParameter& parameter, bool& field) {
    field = parameter.base_value();
}

// A choice's index as the setting's code, or 0 when it names no value.
template <typename Code>
void read_stored(const ChoiceParameter& parameter, Code& field) {
    const std::int32_t index = parameter.base_value();
    const auto count = static_cast<std::int32_t>(parameter.variant_count());
    field = static_cast<Code>(index >= 0 && index < count ? index : 0);
}

// The change that loads a stored field: the small settings' codes are the choices' indices
// one to one.
template <typename Parameter, typename Field>
ParamChange change_to(Parameter& parameter, Field field) {
    if constexpr (std::is_enum_v<Field>) {
        return ParamChange::from_plain(parameter, static_cast<std::int32_t>(field));
    } else {
        return ParamChange::from_plain(parameter, field);
    }
}

} // namespace

EffectSettings FxParams::to_effect_settings() const {
    EffectSettings settings;
    for_each_group(*this, settings, [](const auto& group, auto& group_settings) {
        for_each_setting(group, group_settings,
                         [](const auto& parameter, auto& field) { read_stored(parameter, field); });
    });
    return settings;
}

std::vector<ParamChange> FxParams::setting_changes(const EffectSettings& settings) {
    std::vector<ParamChange> changes;
    for_each_group(*this, settings, [&changes](auto& group, const auto& group_settings) {
        for_each_setting(group, group_settings, [&changes](auto& parameter, const auto& field) {
            changes.push_back(change_to(parameter, field));
        });
    });
    return changes;
}

} // namespace kelvar_dsp::params::fx
