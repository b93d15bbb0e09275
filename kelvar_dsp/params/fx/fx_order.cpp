/*
 * Translates between the eight rack-order slots and effect kinds, and builds change lists that the
 * editor applies through the host adapter rather than writing values here. Slots store the kind
 * plus one, and 0 means empty.
 */
#include "kelvar_dsp/params/fx/fx_params.hpp"

namespace kelvar_dsp::params::fx {

namespace {

using platform::params::ParamHandle;

IntegerParameter& mutable_param(const IntegerParameter& parameter) {
    // Change lists carry handles for the editor to apply through the host adapter.
    return const_cast<IntegerParameter&>(parameter);
}

ParamChange default_change(ParamHandle handle) {
    return ParamChange{handle, handle.parameter->default_normalized_value()};
}

} // namespace

EffectOrder FxParams::effect_order() const {
    std::array<std::int32_t, 8> slot_values{};
    for (std::size_t k = 0; k < order.size(); ++k) {
        slot_values[k] = order[k].kind.value();
    }
    // The raw values may hold zeros left by a short order_changes list; the header contract relies
    // on parse_effect_order to return a permutation anyway.
    return effects::parse_effect_order(slot_values);
}

std::vector<ParamChange> FxParams::order_changes(std::span<const EffectKind> new_order) const {
    std::vector<ParamChange> changes;
    changes.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const IntegerParameter& slot = order[k].kind;
        // Example: new_order {Delay, Reverb} gives slot 0 the value Delay + 1, slot 1 the value
        // Reverb + 1, and slots 2 to 7 the value 0.
        const std::int32_t effect_number =
            k < new_order.size() ? static_cast<std::int32_t>(new_order[k]) + 1 : 0;
        changes.push_back(ParamChange::from_plain(mutable_param(slot), effect_number));
    }
    return changes;
}

std::vector<ParamChange> FxParams::non_preset_defaults() const {
    std::vector<ParamChange> changes;
    // Eight slots, three sync choices and the pre-delay make twelve changes.
    changes.reserve(order.size() + 4);
    for (const FxSlotParams& slot : order) {
        changes.push_back(default_change(ParamHandle(mutable_param(slot.kind))));
    }
    for (const ChoiceParameter* sync : {&chorus.sync, &flanger.sync, &delay.sync}) {
        changes.push_back(default_change(ParamHandle(const_cast<ChoiceParameter&>(*sync))));
    }
    changes.push_back(default_change(ParamHandle(const_cast<ContinuousParameter&>(reverb.pre))));
    return changes;
}

} // namespace kelvar_dsp::params::fx
