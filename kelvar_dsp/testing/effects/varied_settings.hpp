/*
 * Builds one fixed EffectSettings in which every field of all eight effects, floats and discrete
 * choices alike, holds a value chosen here. Tests that need a fully set sound can then start from
 * it.
 */
#pragma once

// For tests: a sound with every setting away from its range ends and from
// Init's values, but for three mixes at 0: the chorus, the reverb and the
// rotary are not mixed in.

#include "kelvar_dsp/effects/effect_settings.hpp"

namespace kelvar_dsp::effects::testing {

// Starts from a default EffectSettings and overwrites the floats in the same effect order as
// float_settings, then the discrete fields.
inline EffectSettings varied_settings() {
    EffectSettings s;
    s.distortion.drive = 3.5f;
    s.distortion.tone = 0.25f;
    s.distortion.mix = 0.75f;
    s.distortion.bias = -0.5f;
    s.distortion.low_cut_hz = 120.0f;
    s.distortion.presence_db = 4.5f;
    s.distortion.crossover_hz = 220.0f;
    s.distortion.keep = 0.3f;
    s.chorus.rate_hz = 1.25f;
    s.chorus.depth_ms = 6.0f;
    s.chorus.delay_ms = 9.0f;
    s.chorus.mix = 0.0f;
    s.chorus.spread = 0.4f;
    s.chorus.phase_deg = 45.0f;
    s.chorus.tone_hz = 8000.0f;
    s.chorus.drift = 0.6f;
    s.delay.time_s = 0.45f;
    s.delay.feedback = 0.5f;
    s.delay.mix = 0.2f;
    s.delay.low_cut_hz = 80.0f;
    s.delay.high_cut_hz = 6000.0f;
    s.reverb.size = 0.7f;
    s.reverb.damp = 0.35f;
    s.reverb.width = 0.9f;
    s.reverb.mix = 0.0f;
    s.flanger.rate_hz = 0.4f;
    s.flanger.depth_ms = 3.0f;
    s.flanger.delay_ms = 4.0f;
    s.flanger.feedback = -0.25f;
    s.flanger.mix = 0.5f;
    s.flanger.phase_deg = 90.0f;
    s.flanger.damp_hz = 9000.0f;
    s.filter.cutoff_hz = 1500.0f;
    s.filter.resonance = 0.65f;
    s.filter.mix = 1.0f;
    s.eq.low_cut_hz = 40.0f;
    s.eq.low_freq_hz = 150.0f;
    s.eq.low_gain_db = 3.0f;
    s.eq.mid_freq_hz = 2500.0f;
    s.eq.mid_gain_db = -4.5f;
    s.eq.mid_q = 2.0f;
    s.eq.high_freq_hz = 8000.0f;
    s.eq.high_gain_db = 1.5f;
    s.eq.high_cut_hz = 15000.0f;
    s.eq.mix = 0.8f;
    s.rotary.distance_m = 1.2f;
    s.rotary.spread_deg = 90.0f;
    s.rotary.balance = 0.25f;
    s.rotary.mix = 0.0f;
    s.rotary.speed = 2;
    s.rotary.brake = true;
    // The discrete settings follow the floats: a voice count, one enum each for the filter and the
    // delay, and small shape and algorithm indices. float_settings does not reach these, so they
    // are set here by name.
    s.chorus.voices = 3;
    s.filter.mode = filter::FilterMode::Notch;
    s.delay.type = DelayType::Tape;
    s.distortion.shape = 1;
    s.reverb.algorithm = 2;
    s.chorus.shape = 1;
    s.flanger.shape = 1;
    return s;
}

} // namespace kelvar_dsp::effects::testing
