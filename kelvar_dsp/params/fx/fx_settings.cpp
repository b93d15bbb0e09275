#include "kelvar_dsp/params/fx/fx_choices.hpp"
#include "kelvar_dsp/params/fx/fx_params.hpp"

namespace kelvar_dsp::params::fx {

namespace {

// A choice's index as a setting code, or 0 when it is not below `count`.
std::uint8_t code_below(const ChoiceParameter& choice, std::int32_t count) {
    const std::int32_t index = choice.value();
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : 0;
}

} // namespace

EffectSettings FxParams::to_effect_settings() const {
    EffectSettings s;
    s.dist_drive = distortion.drive.value();
    s.dist_tone = distortion.tone.value();
    s.dist_mix = distortion.mix.value();
    s.dist_bias = distortion.bias.value();
    s.dist_low_cut = distortion.lcut.value();
    s.dist_presence = distortion.pres.value();
    s.dist_xover = distortion.xover.value();
    s.dist_keep = distortion.keep.value();
    s.chorus_rate = chorus.rate.value();
    s.chorus_depth = chorus.depth.value();
    s.chorus_delay = chorus.delay.value();
    s.chorus_mix = chorus.mix.value();
    s.chorus_spread = chorus.spread.value();
    s.chorus_phase = chorus.phase.value();
    s.chorus_tone = chorus.tone.value();
    s.chorus_drift = chorus.drift.value();
    s.delay_time = delay.time.value();
    s.delay_feedback = delay.fb.value();
    s.delay_mix = delay.mix.value();
    s.delay_low_cut = delay.lcut.value();
    s.delay_high_cut = delay.hcut.value();
    s.reverb_size = reverb.size.value();
    s.reverb_damp = reverb.damp.value();
    s.reverb_width = reverb.width.value();
    s.reverb_mix = reverb.mix.value();
    s.flanger_rate = flanger.rate.value();
    s.flanger_depth = flanger.depth.value();
    s.flanger_delay = flanger.delay.value();
    s.flanger_feedback = flanger.fb.value();
    s.flanger_mix = flanger.mix.value();
    s.flanger_phase = flanger.phase.value();
    s.flanger_damp = flanger.damp.value();
    s.fxfilter_cutoff = filter.cutoff.value();
    s.fxfilter_res = filter.res.value();
    s.fxfilter_mix = filter.mix.value();
    s.eq_low_cut = eq.lcut.value();
    s.eq_low_freq = eq.lfreq.value();
    s.eq_low_gain = eq.lgain.value();
    s.eq_mid_freq = eq.mfreq.value();
    s.eq_mid_gain = eq.mgain.value();
    s.eq_mid_q = eq.mq.value();
    s.eq_high_freq = eq.hfreq.value();
    s.eq_high_gain = eq.hgain.value();
    s.eq_high_cut = eq.hcut.value();
    s.eq_mix = eq.mix.value();
    s.rotary_distance = rotary.dist.value();
    s.rotary_spread = rotary.spread.value();
    s.rotary_balance = rotary.bal.value();
    s.rotary_mix = rotary.mix.value();

    s.rotary_speed = code_below(rotary.speed, 3);
    s.rotary_brake = rotary.brake.value();
    s.chorus_voices = static_cast<std::uint8_t>(chorus.voices.value() & 0xff);
    s.fxfilter_mode = code_below(filter.mode, 4);
    s.delay_type = code_below(delay.type, 4);
    s.dist_shape = code_below(distortion.shape, 3);
    s.reverb_type = code_below(reverb.type, 3);
    s.chorus_shape = chorus.shape.value() == static_cast<std::int32_t>(LfoShape::Triangle) ? 1 : 0;
    s.flanger_shape =
        flanger.shape.value() == static_cast<std::int32_t>(LfoShape::Triangle) ? 1 : 0;
    return s;
}

} // namespace kelvar_dsp::params::fx
