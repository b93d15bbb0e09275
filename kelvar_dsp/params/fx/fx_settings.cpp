#include "kelvar_dsp/params/fx/fx_choices.hpp"
#include "kelvar_dsp/params/fx/fx_params.hpp"

namespace kelvar_dsp::params::fx {

namespace {

// A choice's index as a setting code, or 0 when it is not below `count`.
std::uint8_t code_below(const ChoiceParameter& choice, std::int32_t count) {
    const std::int32_t index = choice.base_value();
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : 0;
}

} // namespace

// A copied sound holds the values the user set, not where host modulation has them now.
EffectSettings FxParams::to_effect_settings() const {
    EffectSettings s;
    s.dist_drive = distortion.drive.base_value();
    s.dist_tone = distortion.tone.base_value();
    s.dist_mix = distortion.mix.base_value();
    s.dist_bias = distortion.bias.base_value();
    s.dist_low_cut = distortion.lcut.base_value();
    s.dist_presence = distortion.pres.base_value();
    s.dist_xover = distortion.xover.base_value();
    s.dist_keep = distortion.keep.base_value();
    s.chorus_rate = chorus.rate.base_value();
    s.chorus_depth = chorus.depth.base_value();
    s.chorus_delay = chorus.delay.base_value();
    s.chorus_mix = chorus.mix.base_value();
    s.chorus_spread = chorus.spread.base_value();
    s.chorus_phase = chorus.phase.base_value();
    s.chorus_tone = chorus.tone.base_value();
    s.chorus_drift = chorus.drift.base_value();
    s.delay_time = delay.time.base_value();
    s.delay_feedback = delay.fb.base_value();
    s.delay_mix = delay.mix.base_value();
    s.delay_low_cut = delay.lcut.base_value();
    s.delay_high_cut = delay.hcut.base_value();
    s.reverb_size = reverb.size.base_value();
    s.reverb_damp = reverb.damp.base_value();
    s.reverb_width = reverb.width.base_value();
    s.reverb_mix = reverb.mix.base_value();
    s.flanger_rate = flanger.rate.base_value();
    s.flanger_depth = flanger.depth.base_value();
    s.flanger_delay = flanger.delay.base_value();
    s.flanger_feedback = flanger.fb.base_value();
    s.flanger_mix = flanger.mix.base_value();
    s.flanger_phase = flanger.phase.base_value();
    s.flanger_damp = flanger.damp.base_value();
    s.fxfilter_cutoff = filter.cutoff.base_value();
    s.fxfilter_res = filter.res.base_value();
    s.fxfilter_mix = filter.mix.base_value();
    s.eq_low_cut = eq.lcut.base_value();
    s.eq_low_freq = eq.lfreq.base_value();
    s.eq_low_gain = eq.lgain.base_value();
    s.eq_mid_freq = eq.mfreq.base_value();
    s.eq_mid_gain = eq.mgain.base_value();
    s.eq_mid_q = eq.mq.base_value();
    s.eq_high_freq = eq.hfreq.base_value();
    s.eq_high_gain = eq.hgain.base_value();
    s.eq_high_cut = eq.hcut.base_value();
    s.eq_mix = eq.mix.base_value();
    s.rotary_distance = rotary.dist.base_value();
    s.rotary_spread = rotary.spread.base_value();
    s.rotary_balance = rotary.bal.base_value();
    s.rotary_mix = rotary.mix.base_value();

    s.rotary_speed = code_below(rotary.speed, 3);
    s.rotary_brake = rotary.brake.base_value();
    s.chorus_voices = static_cast<std::uint8_t>(chorus.voices.base_value() & 0xff);
    s.fxfilter_mode = code_below(filter.mode, 4);
    s.delay_type = code_below(delay.type, 4);
    s.dist_shape = code_below(distortion.shape, 3);
    s.reverb_type = code_below(reverb.type, 3);
    s.chorus_shape =
        chorus.shape.base_value() == static_cast<std::int32_t>(LfoShape::Triangle) ? 1 : 0;
    s.flanger_shape =
        flanger.shape.base_value() == static_cast<std::int32_t>(LfoShape::Triangle) ? 1 : 0;
    return s;
}

} // namespace kelvar_dsp::params::fx
