#pragma once

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/params/fx/effect_groups.hpp"
#include "kelvar_dsp/params/fx/param_change.hpp"
#include "kelvar_dsp/params/fx/rack_params.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvar_dsp::params::fx {

using effects::EffectKind;
using effects::EffectOrder;

// Number of float effect parameters that a modulation slot can drive; destination index i
// is modulation destination i + 3 (the first three are none and the two rotary switches).
inline constexpr std::size_t destination_count = 23;
// A knob that no modulation slot can drive.
inline constexpr std::uint8_t no_destination = 255;

// One knob of an effect panel.
struct FxKnob {
    std::string_view label;
    ContinuousParameter* parameter = nullptr;
    // Index into the modulation destination table, or no_destination.
    std::uint8_t destination = no_destination;
};

// Written by the audio thread once per block, read by the editor value by value: the
// rotary speaker's horn and drum phases in revolutions, 0 to below 1.
struct FxDisplayValues {
    std::array<std::atomic<float>, 2> values{};
};

// The effect rack's parameters: the eight effect groups, the rack order and the XY-pad
// knob choices, and the services through which the editor, the render and the preset code
// address them. Built once per instance; only the values change afterwards.
class FxParams {
public:
    FilterParams filter;
    DistParams distortion;
    ChorusParams chorus;
    FlangerParams flanger;
    DelayParams delay;
    ReverbParams reverb;
    EqParams eq;
    RotaryParams rotary;
    // Rack position k holds the effect number (kind + 1) that runs k-th.
    std::array<FxSlotParams, 8> order;
    // Pad k belongs to effect kind k.
    std::array<FxPadParams, 8> pads;
    std::shared_ptr<FxDisplayValues> display;
    // Per effect kind, counts the writes to the parameters of its group (values, smoother
    // snaps and resets), so that the render steps a group's smoothers again only after
    // something of it changed. The rack order and the pads are not read per sample and
    // count nowhere.
    std::array<std::atomic<std::uint32_t>, effects::kEffectKindCount> changes{};

    // `settings` gives the preset-stored defaults; `default_order` the rack order as eight
    // effect kinds.
    FxParams(const EffectSettings& settings, const EffectOrder& default_order);
    FxParams(const FxParams&) = delete;
    FxParams& operator=(const FxParams&) = delete;

    // The knobs an effect panel shows, in panel order (editor thread).
    std::vector<FxKnob> knobs(EffectKind kind) const;
    // The two knob indices that the effect's XY pad drives: the pad values clamped into the
    // knob list, y moved on by one when both are equal.
    std::pair<std::size_t, std::size_t> pad_axes(EffectKind kind) const;

    // The rack order: always a permutation of the eight kinds.
    EffectOrder effect_order() const;
    // Eight changes, one per rack position: the given kinds in order, 0 (empty) after them.
    std::vector<ParamChange> order_changes(std::span<const EffectKind> new_order) const;
    // The settings no preset stores, back to their defaults: the rack order, the chorus,
    // flanger and delay sync divisions and the reverb pre-delay (12 changes).
    std::vector<ParamChange> non_preset_defaults() const;

    // The parameter behind a modulation destination index, or null past the table.
    ContinuousParameter* destination_parameter(std::size_t destination) const;
    // A destination's plain value moved by a normalized offset, within its range. Any
    // thread, the audio thread included: no allocation, no lock. An index past the table
    // gives the plain value back; a NaN offset counts as 0.
    float modulated_value(std::size_t destination, float plain, float offset) const;

    // The current values as a sound's effect settings (the inverse of construction).
    EffectSettings to_effect_settings() const;
    // The changes that give every setting a sound stores its value in `settings`, in the key
    // order of the text preset format; the On switches are left to the caller.
    std::vector<ParamChange> setting_changes(const EffectSettings& settings);

    // Audio thread, once per block: switches and rack order to the chain, rotor phases to
    // the display values. No allocation, lock or log.
    void apply_to_chain(effects::EffectChain& chain) const;

    std::vector<ParamEntry> param_map() const;
    FieldMap serialize_fields() const;
    void deserialize_fields(const FieldMap& fields) const;

private:
    std::array<ContinuousParameter*, destination_count> destinations_{};
};

// Every effect group with the settings record of its effect, in the key order of the text
// preset format: `visit(group, settings)`; with each group's `for_each_setting`, every
// setting a sound stores.
void for_each_group(PossiblyConst<FxParams> auto& fx,
                    PossiblyConst<effects::EffectSettings> auto& settings, auto&& visit) {
    visit(fx.distortion, settings.distortion);
    visit(fx.chorus, settings.chorus);
    visit(fx.delay, settings.delay);
    visit(fx.reverb, settings.reverb);
    visit(fx.flanger, settings.flanger);
    visit(fx.filter, settings.filter);
    visit(fx.eq, settings.eq);
    visit(fx.rotary, settings.rotary);
}

} // namespace kelvar_dsp::params::fx
