/*
 * Turns a preset record into the ordered ParamChange list that loads it, without setting any
 * parameter itself. The order is the drawbars and the other organ settings, then the effect
 * settings with their on switches, then the effect rack's non-preset defaults, and last the preset
 * selector for a bank record. apply_effect_settings decides each effect switch from the record's
 * mix and from the modulation slots as they stand now, read through live_mod_routes. The same
 * record can therefore switch on different effects depending on the current routing.
 */
#include "tavlin/presets/preset_changes.hpp"

#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "tavlin/presets/preset_gain.hpp"

#include <cstddef>

namespace tavlin::presets {

namespace {

using kelvar_dsp::params::fx::FxParams;
using kelvar_dsp::params::matrix::ModDestination;
using kelvar_dsp::presets::EffectSettings;
using kelvar_dsp::presets::PresetRecord;

// A load of a factory preset: 28 organ, 66 effect, 12 reset and 1 selector
// changes.
constexpr std::size_t kFactoryLoadChanges = 107;

// The effects whose on switch a route to a destination turns on, by effect:
// filter, distortion, chorus, flanger, delay, reverb, EQ.
enum EffectSwitch : std::size_t { Filter, Distortion, Chorus, Flanger, Delay, Reverb, Eq, Count };

// The effect a modulation destination belongs to, or Count for none (and for
// the rotary switches, which never turn an effect on).
std::size_t effect_of_destination(std::uint8_t destination) {
    using D = ModDestination;
    // This is an inclusive test on enum values, so it depends on each effect's destinations lying
    // together between the first and last ones named below.
    const auto in = [&](D first, D last) {
        return destination >= static_cast<std::uint8_t>(first) &&
               destination <= static_cast<std::uint8_t>(last);
    };
    if (in(D::FxFilterCutoff, D::FxFilterMix)) {
        return Filter;
    }
    if (in(D::FxDistDrive, D::FxDistMix)) {
        return Distortion;
    }
    if (in(D::FxChorusRate, D::FxChorusMix)) {
        return Chorus;
    }
    if (in(D::FxFlangerRate, D::FxFlangerMix)) {
        return Flanger;
    }
    if (in(D::FxDelayTime, D::FxDelayMix)) {
        return Delay;
    }
    if (in(D::FxReverbSize, D::FxReverbMix)) {
        return Reverb;
    }
    if (in(D::FxEqLowGain, D::FxEqHighGain)) {
        return Eq;
    }
    // Rotary destinations and None end up here, so a route to them never switches an effect on.
    return Count;
}

} // namespace

ModRoutes live_mod_routes(const params::OrganParams& params) {
    return {kelvar_dsp::synthesis::tavlin::live_mod_slot(params.mod.slots[0]),
            kelvar_dsp::synthesis::tavlin::live_mod_slot(params.mod.slots[1])};
}

std::vector<ParamChange> apply_effect_settings(FxParams& fx, const EffectSettings& s,
                                               const ModRoutes& routes) {
    // A NaN mix is not above zero.
    std::array<bool, Count> on{};
    on[Filter] = s.filter.mix > 0.0f;
    on[Distortion] = s.distortion.mix > 0.0f;
    on[Chorus] = s.chorus.mix > 0.0f;
    on[Flanger] = s.flanger.mix > 0.0f;
    on[Delay] = s.delay.mix > 0.0f;
    on[Reverb] = s.reverb.mix > 0.0f;
    on[Eq] = s.eq.mix > 0.0f;
    // A route counts only while slot_active holds; the tests expect zero, NaN or infinite amounts
    // and bypassed slots not to count. Neither a mix nor a route ever turns a switch off.
    for (const auto& route : routes) {
        if (kelvar_dsp::synthesis::tavlin::slot_active(route)) {
            if (const std::size_t effect = effect_of_destination(route.destination);
                effect != Count) {
                on[effect] = true;
            }
        }
    }

    // The 58 setting changes come first. The switches follow in this fixed order, which the tests
    // read at positions 58 to 65.
    std::vector<ParamChange> changes = fx.setting_changes(s);
    changes.push_back(ParamChange::from_plain(fx.filter.on, on[Filter]));
    changes.push_back(ParamChange::from_plain(fx.distortion.on, on[Distortion]));
    changes.push_back(ParamChange::from_plain(fx.chorus.on, on[Chorus]));
    changes.push_back(ParamChange::from_plain(fx.flanger.on, on[Flanger]));
    changes.push_back(ParamChange::from_plain(fx.delay.on, on[Delay]));
    changes.push_back(ParamChange::from_plain(fx.reverb.on, on[Reverb]));
    changes.push_back(ParamChange::from_plain(fx.eq.on, on[Eq]));
    // The rotary switch ignores routes and follows its mix alone.
    changes.push_back(ParamChange::from_plain(fx.rotary.on, s.rotary.mix > 0.0f));
    return changes;
}

std::vector<ParamChange> preset_param_changes(const PresetRecord& record,
                                              params::OrganParams& params, std::uint8_t index) {
    std::vector<ParamChange> changes;
    // This is the size of a full bank load; a kNotFromBank load needs one change fewer.
    changes.reserve(kFactoryLoadChanges);
    // The loops run over the parameter arrays' sizes and index the record with the same index, so
    // the record's arrays must be at least that long.
    for (std::size_t i = 0; i < params.upper.size(); ++i) {
        changes.push_back(ParamChange::from_plain(params.upper[i].level, record.upper[i]));
    }
    for (std::size_t i = 0; i < params.lower.size(); ++i) {
        changes.push_back(ParamChange::from_plain(params.lower[i].level, record.lower[i]));
    }
    for (std::size_t i = 0; i < params.pedal.size(); ++i) {
        changes.push_back(ParamChange::from_plain(params.pedal[i].level, record.pedal[i]));
    }
    changes.push_back(ParamChange::from_plain(params.perc_on, record.perc_on));
    changes.push_back(ParamChange::from_plain(params.perc_third, record.perc_third));
    changes.push_back(ParamChange::from_plain(params.perc_soft, record.perc_soft));
    changes.push_back(ParamChange::from_plain(params.perc_fast, record.perc_fast));
    changes.push_back(ParamChange::from_plain(params.click, record.click));
    changes.push_back(ParamChange::from_plain(params.vintage, record.vintage));
    changes.push_back(ParamChange::from_plain(params.keycomp, record.key_comp));
    changes.push_back(ParamChange::from_plain(params.gain, preset_gain(record.gain_db)));

    const std::vector<ParamChange> effects =
        apply_effect_settings(params.fx, record.effects, live_mod_routes(params));
    changes.insert(changes.end(), effects.begin(), effects.end());
    // The rack defaults come after the effects, so every load puts the rack order, the syncs and
    // the pre-delay back, whatever the record holds.
    const std::vector<ParamChange> resets = params.fx.non_preset_defaults();
    changes.insert(changes.end(), resets.begin(), resets.end());
    if (index != kNotFromBank) {
        changes.push_back(ParamChange::from_plain(params.preset, index));
    }
    return changes;
}

} // namespace tavlin::presets
