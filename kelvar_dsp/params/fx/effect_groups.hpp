#pragma once

#include "kelvar_dsp/presets/preset_record.hpp"
#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <vector>

namespace kelvar_dsp::params::fx {

using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::FieldMap;
using platform::params::IntegerParameter;
using platform::params::ParamEntry;
using platform::params::SwitchParameter;
using presets::EffectSettings;

// The parameter groups of the eight effect slots. Each is built from a sound's effect
// settings (the defaults come from the "Init" sound); an effect starts switched on exactly
// when its mix there is above 0. `param_map` lists the group's parameters under their
// inner ids, in host order; `deserialize_fields` logs every persisted field it is handed,
// as no group owns one.

struct FilterParams {
    SwitchParameter on;
    ChoiceParameter mode;
    ContinuousParameter cutoff;
    ContinuousParameter res;
    ContinuousParameter mix;

    explicit FilterParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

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

    explicit DistParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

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

    explicit ChorusParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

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

    explicit FlangerParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

struct DelayParams {
    SwitchParameter on;
    ChoiceParameter type;
    ChoiceParameter sync;
    ContinuousParameter time;
    ContinuousParameter fb;
    ContinuousParameter lcut;
    ContinuousParameter hcut;
    ContinuousParameter mix;

    explicit DelayParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

struct ReverbParams {
    SwitchParameter on;
    ChoiceParameter type;
    ContinuousParameter size;
    ContinuousParameter damp;
    ContinuousParameter width;
    ContinuousParameter mix;
    // Seconds, shown in milliseconds. Not stored by sounds: it has a fixed default of 0.
    ContinuousParameter pre;

    explicit ReverbParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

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

    explicit EqParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

struct RotaryParams {
    SwitchParameter on;
    ChoiceParameter speed;
    SwitchParameter brake;
    ContinuousParameter dist;
    ContinuousParameter spread;
    ContinuousParameter bal;
    ContinuousParameter mix;

    explicit RotaryParams(const EffectSettings& settings);
    std::vector<ParamEntry> param_map() const;
    void deserialize_fields(const FieldMap& fields) const;
};

} // namespace kelvar_dsp::params::fx
