#pragma once

#include "kelvar_dsp/effects/chorus/chorus_settings.hpp"
#include "kelvar_dsp/effects/delay/delay_settings.hpp"
#include "kelvar_dsp/effects/distortion/distortion_settings.hpp"
#include "kelvar_dsp/effects/eq/eq_settings.hpp"
#include "kelvar_dsp/effects/filter/filter_settings.hpp"
#include "kelvar_dsp/effects/flanger/flanger_settings.hpp"
#include "kelvar_dsp/effects/reverb/reverb_settings.hpp"
#include "kelvar_dsp/effects/rotary/rotary_settings.hpp"

namespace kelvar_dsp::effects {

// Every setting of the eight effects, each effect's in its own record, in the
// order the text preset format writes them. A sound stores one (its values in
// each parameter's unit, the small settings as the parameters' codes), and the
// render hands one to the rack every sample (EffectFrameValues). The defaults
// are the Init sound's: they are where the parameters start.
struct EffectSettings {
    distortion::DistortionSettings distortion;
    ChorusSettings chorus;
    DelaySettings delay;
    ReverbSettings reverb;
    FlangerSettings flanger;
    filter::FilterSettings filter;
    eq::EqSettings eq;
    rotary::RotarySettings rotary;

    friend bool operator==(const EffectSettings&, const EffectSettings&) = default;
};

} // namespace kelvar_dsp::effects
