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
using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::IntegerParameter;
using platform::params::ParamHandle;
using platform::params::SwitchParameter;

// A load of a factory preset: 28 organ, 66 effect, 12 reset and 1 selector
// changes.
constexpr std::size_t kFactoryLoadChanges = 107;

ParamChange switch_change(SwitchParameter& parameter, bool on) {
    return ParamChange{ParamHandle(parameter), on ? 1.0f : 0.0f};
}

ParamChange integer_change(IntegerParameter& parameter, std::int32_t value) {
    return ParamChange{ParamHandle(parameter), parameter.range().normalize(value)};
}

ParamChange choice_change(ChoiceParameter& parameter, std::uint8_t code) {
    return ParamChange{ParamHandle(parameter), parameter.range().normalize(code)};
}

// The effects whose on switch a route to a destination turns on, by effect:
// filter, distortion, chorus, flanger, delay, reverb, EQ.
enum EffectSwitch : std::size_t { Filter, Distortion, Chorus, Flanger, Delay, Reverb, Eq, Count };

// The effect a modulation destination belongs to, or Count for none (and for
// the rotary switches, which never turn an effect on).
std::size_t effect_of_destination(std::uint8_t destination) {
    using D = ModDestination;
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
    on[Filter] = s.fxfilter_mix > 0.0f;
    on[Distortion] = s.dist_mix > 0.0f;
    on[Chorus] = s.chorus_mix > 0.0f;
    on[Flanger] = s.flanger_mix > 0.0f;
    on[Delay] = s.delay_mix > 0.0f;
    on[Reverb] = s.reverb_mix > 0.0f;
    on[Eq] = s.eq_mix > 0.0f;
    for (const auto& route : routes) {
        if (kelvar_dsp::synthesis::tavlin::slot_active(route)) {
            if (const std::size_t effect = effect_of_destination(route.destination);
                effect != Count) {
                on[effect] = true;
            }
        }
    }

    const auto plain = [](ContinuousParameter& parameter, float value) {
        return ParamChange::from_plain(parameter, value);
    };
    return {
        plain(fx.distortion.drive, s.dist_drive),
        plain(fx.distortion.tone, s.dist_tone),
        plain(fx.distortion.mix, s.dist_mix),
        choice_change(fx.distortion.shape, s.dist_shape),
        plain(fx.distortion.bias, s.dist_bias),
        plain(fx.distortion.lcut, s.dist_low_cut),
        plain(fx.distortion.pres, s.dist_presence),
        plain(fx.distortion.xover, s.dist_xover),
        plain(fx.distortion.keep, s.dist_keep),
        plain(fx.chorus.rate, s.chorus_rate),
        plain(fx.chorus.depth, s.chorus_depth),
        plain(fx.chorus.delay, s.chorus_delay),
        plain(fx.chorus.mix, s.chorus_mix),
        integer_change(fx.chorus.voices, s.chorus_voices),
        plain(fx.chorus.spread, s.chorus_spread),
        choice_change(fx.chorus.shape, s.chorus_shape),
        plain(fx.chorus.phase, s.chorus_phase),
        plain(fx.chorus.tone, s.chorus_tone),
        plain(fx.chorus.drift, s.chorus_drift),
        plain(fx.delay.time, s.delay_time),
        plain(fx.delay.fb, s.delay_feedback),
        plain(fx.delay.mix, s.delay_mix),
        choice_change(fx.delay.type, s.delay_type),
        plain(fx.delay.lcut, s.delay_low_cut),
        plain(fx.delay.hcut, s.delay_high_cut),
        plain(fx.reverb.size, s.reverb_size),
        plain(fx.reverb.damp, s.reverb_damp),
        plain(fx.reverb.width, s.reverb_width),
        plain(fx.reverb.mix, s.reverb_mix),
        choice_change(fx.reverb.type, s.reverb_type),
        plain(fx.flanger.rate, s.flanger_rate),
        plain(fx.flanger.depth, s.flanger_depth),
        plain(fx.flanger.delay, s.flanger_delay),
        plain(fx.flanger.fb, s.flanger_feedback),
        plain(fx.flanger.mix, s.flanger_mix),
        choice_change(fx.flanger.shape, s.flanger_shape),
        plain(fx.flanger.phase, s.flanger_phase),
        plain(fx.flanger.damp, s.flanger_damp),
        // The mode codes are the parameter's indices one to one.
        choice_change(fx.filter.mode, s.fxfilter_mode),
        plain(fx.filter.cutoff, s.fxfilter_cutoff),
        plain(fx.filter.res, s.fxfilter_res),
        plain(fx.filter.mix, s.fxfilter_mix),
        plain(fx.eq.lcut, s.eq_low_cut),
        plain(fx.eq.lfreq, s.eq_low_freq),
        plain(fx.eq.lgain, s.eq_low_gain),
        plain(fx.eq.mfreq, s.eq_mid_freq),
        plain(fx.eq.mgain, s.eq_mid_gain),
        plain(fx.eq.mq, s.eq_mid_q),
        plain(fx.eq.hfreq, s.eq_high_freq),
        plain(fx.eq.hgain, s.eq_high_gain),
        plain(fx.eq.hcut, s.eq_high_cut),
        plain(fx.eq.mix, s.eq_mix),
        choice_change(fx.rotary.speed, s.rotary_speed),
        switch_change(fx.rotary.brake, s.rotary_brake),
        plain(fx.rotary.dist, s.rotary_distance),
        plain(fx.rotary.spread, s.rotary_spread),
        plain(fx.rotary.bal, s.rotary_balance),
        plain(fx.rotary.mix, s.rotary_mix),
        switch_change(fx.filter.on, on[Filter]),
        switch_change(fx.distortion.on, on[Distortion]),
        switch_change(fx.chorus.on, on[Chorus]),
        switch_change(fx.flanger.on, on[Flanger]),
        switch_change(fx.delay.on, on[Delay]),
        switch_change(fx.reverb.on, on[Reverb]),
        switch_change(fx.eq.on, on[Eq]),
        switch_change(fx.rotary.on, s.rotary_mix > 0.0f),
    };
}

std::vector<ParamChange> preset_param_changes(const PresetRecord& record,
                                              params::OrganParams& params, std::uint8_t index) {
    std::vector<ParamChange> changes;
    changes.reserve(kFactoryLoadChanges);
    for (std::size_t i = 0; i < params.upper.size(); ++i) {
        changes.push_back(integer_change(params.upper[i].level, record.upper[i]));
    }
    for (std::size_t i = 0; i < params.lower.size(); ++i) {
        changes.push_back(integer_change(params.lower[i].level, record.lower[i]));
    }
    for (std::size_t i = 0; i < params.pedal.size(); ++i) {
        changes.push_back(integer_change(params.pedal[i].level, record.pedal[i]));
    }
    changes.push_back(switch_change(params.perc_on, record.perc_on));
    changes.push_back(switch_change(params.perc_third, record.perc_third));
    changes.push_back(switch_change(params.perc_soft, record.perc_soft));
    changes.push_back(switch_change(params.perc_fast, record.perc_fast));
    changes.push_back(ParamChange::from_plain(params.click, record.click));
    changes.push_back(switch_change(params.vintage, record.vintage));
    changes.push_back(switch_change(params.keycomp, record.key_comp));
    changes.push_back(ParamChange::from_plain(params.gain, preset_gain(record.gain_db)));

    const std::vector<ParamChange> effects =
        apply_effect_settings(params.fx, record.effects, live_mod_routes(params));
    changes.insert(changes.end(), effects.begin(), effects.end());
    const std::vector<ParamChange> resets = params.fx.non_preset_defaults();
    changes.insert(changes.end(), resets.begin(), resets.end());
    if (index != kNotFromBank) {
        changes.push_back(choice_change(params.preset, index));
    }
    return changes;
}

} // namespace tavlin::presets
