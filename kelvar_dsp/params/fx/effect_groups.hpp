#pragma once

#include "kelvar_dsp/effects/effect_settings.hpp"
#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <concepts>
#include <type_traits>
#include <vector>

namespace kelvar_dsp::params::fx {

using effects::EffectSettings;
using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::FieldMap;
using platform::params::IntegerParameter;
using platform::params::ParamEntry;
using platform::params::SwitchParameter;

// The parameter groups of the eight effect slots. Each is built from a sound's effect
// settings (the defaults come from the "Init" sound); an effect starts switched on exactly
// when its mix there is above 0. `param_map` lists the group's parameters under their
// inner ids, in host order; `deserialize_fields` logs every persisted field it is handed,
// as no group owns one.
//
// Beside each group, `for_each_setting(group, settings, visit)` calls `visit(parameter,
// field)` for every setting a sound stores: the group's parameter and the field of the
// effect's settings record it feeds, in the key order of the text preset format. It is
// the one list through which the settings are read from the parameters (for the render
// and for a copied sound) and turned into the changes that load a sound, so a new
// setting of an effect is a field of its record, a parameter of its group and a line
// there.

// `T` is `Plain` or a const `Plain`: one walk serves reading and writing.
template <typename T, typename Plain>
concept PossiblyConst = std::same_as<std::remove_const_t<T>, Plain>;

struct FilterParams {
    SwitchParameter on;
    ChoiceParameter mode;
    ContinuousParameter cutoff;
    ContinuousParameter res;
    ContinuousParameter mix;

    explicit FilterParams(const effects::filter::FilterSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<FilterParams> auto& filter,
                      PossiblyConst<effects::filter::FilterSettings> auto& settings, auto&& visit) {
    visit(filter.mode, settings.mode);
    visit(filter.cutoff, settings.cutoff_hz);
    visit(filter.res, settings.resonance);
    visit(filter.mix, settings.mix);
}

struct DistParams {
    SwitchParameter on;
    ContinuousParameter drive;
    ContinuousParameter tone;
    ContinuousParameter mix;
    ChoiceParameter shape;
    ContinuousParameter bias;
    ContinuousParameter lcut;
    ContinuousParameter pres;
    ContinuousParameter xover;
    ContinuousParameter keep;

    explicit DistParams(const effects::distortion::DistortionSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<DistParams> auto& distortion,
                      PossiblyConst<effects::distortion::DistortionSettings> auto& settings,
                      auto&& visit) {
    visit(distortion.drive, settings.drive);
    visit(distortion.tone, settings.tone);
    visit(distortion.mix, settings.mix);
    visit(distortion.shape, settings.shape);
    visit(distortion.bias, settings.bias);
    visit(distortion.lcut, settings.low_cut_hz);
    visit(distortion.pres, settings.presence_db);
    visit(distortion.xover, settings.crossover_hz);
    visit(distortion.keep, settings.keep);
}

struct ChorusParams {
    SwitchParameter on;
    ContinuousParameter rate;
    ChoiceParameter sync;
    ContinuousParameter depth;
    ContinuousParameter delay;
    ContinuousParameter mix;
    IntegerParameter voices;
    ContinuousParameter spread;
    ChoiceParameter shape;
    ContinuousParameter phase;
    ContinuousParameter tone;
    ContinuousParameter drift;

    explicit ChorusParams(const effects::ChorusSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<ChorusParams> auto& chorus,
                      PossiblyConst<effects::ChorusSettings> auto& settings, auto&& visit) {
    visit(chorus.rate, settings.rate_hz);
    visit(chorus.depth, settings.depth_ms);
    visit(chorus.delay, settings.delay_ms);
    visit(chorus.mix, settings.mix);
    visit(chorus.voices, settings.voices);
    visit(chorus.spread, settings.spread);
    visit(chorus.shape, settings.shape);
    visit(chorus.phase, settings.phase_deg);
    visit(chorus.tone, settings.tone_hz);
    visit(chorus.drift, settings.drift);
}

struct FlangerParams {
    SwitchParameter on;
    ContinuousParameter rate;
    ChoiceParameter sync;
    ContinuousParameter depth;
    ContinuousParameter delay;
    ContinuousParameter fb;
    ContinuousParameter mix;
    ChoiceParameter shape;
    ContinuousParameter phase;
    ContinuousParameter damp;

    explicit FlangerParams(const effects::FlangerSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<FlangerParams> auto& flanger,
                      PossiblyConst<effects::FlangerSettings> auto& settings, auto&& visit) {
    visit(flanger.rate, settings.rate_hz);
    visit(flanger.depth, settings.depth_ms);
    visit(flanger.delay, settings.delay_ms);
    visit(flanger.fb, settings.feedback);
    visit(flanger.mix, settings.mix);
    visit(flanger.shape, settings.shape);
    visit(flanger.phase, settings.phase_deg);
    visit(flanger.damp, settings.damp_hz);
}

struct DelayParams {
    SwitchParameter on;
    ChoiceParameter type;
    ChoiceParameter sync;
    ContinuousParameter time;
    ContinuousParameter fb;
    ContinuousParameter lcut;
    ContinuousParameter hcut;
    ContinuousParameter mix;

    explicit DelayParams(const effects::DelaySettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<DelayParams> auto& delay,
                      PossiblyConst<effects::DelaySettings> auto& settings, auto&& visit) {
    visit(delay.time, settings.time_s);
    visit(delay.fb, settings.feedback);
    visit(delay.mix, settings.mix);
    visit(delay.type, settings.type);
    visit(delay.lcut, settings.low_cut_hz);
    visit(delay.hcut, settings.high_cut_hz);
}

struct ReverbParams {
    SwitchParameter on;
    ChoiceParameter type;
    ContinuousParameter size;
    ContinuousParameter damp;
    ContinuousParameter width;
    ContinuousParameter mix;
    // Seconds, shown in milliseconds. Not stored by sounds: it has a fixed default of 0.
    ContinuousParameter pre;

    explicit ReverbParams(const effects::ReverbSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<ReverbParams> auto& reverb,
                      PossiblyConst<effects::ReverbSettings> auto& settings, auto&& visit) {
    visit(reverb.size, settings.size);
    visit(reverb.damp, settings.damp);
    visit(reverb.width, settings.width);
    visit(reverb.mix, settings.mix);
    visit(reverb.type, settings.algorithm);
}

struct EqParams {
    SwitchParameter on;
    ContinuousParameter lcut;
    ContinuousParameter lfreq;
    ContinuousParameter lgain;
    ContinuousParameter mfreq;
    ContinuousParameter mgain;
    ContinuousParameter mq;
    ContinuousParameter hfreq;
    ContinuousParameter hgain;
    ContinuousParameter hcut;
    ContinuousParameter mix;

    explicit EqParams(const effects::eq::EqSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<EqParams> auto& eq,
                      PossiblyConst<effects::eq::EqSettings> auto& settings, auto&& visit) {
    visit(eq.lcut, settings.low_cut_hz);
    visit(eq.lfreq, settings.low_freq_hz);
    visit(eq.lgain, settings.low_gain_db);
    visit(eq.mfreq, settings.mid_freq_hz);
    visit(eq.mgain, settings.mid_gain_db);
    visit(eq.mq, settings.mid_q);
    visit(eq.hfreq, settings.high_freq_hz);
    visit(eq.hgain, settings.high_gain_db);
    visit(eq.hcut, settings.high_cut_hz);
    visit(eq.mix, settings.mix);
}

struct RotaryParams {
    SwitchParameter on;
    ChoiceParameter speed;
    SwitchParameter brake;
    ContinuousParameter dist;
    ContinuousParameter spread;
    ContinuousParameter bal;
    ContinuousParameter mix;

    explicit RotaryParams(const effects::rotary::RotarySettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

void for_each_setting(PossiblyConst<RotaryParams> auto& rotary,
                      PossiblyConst<effects::rotary::RotarySettings> auto& settings, auto&& visit) {
    visit(rotary.speed, settings.speed);
    visit(rotary.brake, settings.brake);
    visit(rotary.dist, settings.distance_m);
    visit(rotary.spread, settings.spread_deg);
    visit(rotary.bal, settings.balance);
    visit(rotary.mix, settings.mix);
}

} // namespace kelvar_dsp::params::fx
