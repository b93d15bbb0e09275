/*
 * Collects the address of every float field of an EffectSettings, grouped by effect, so a test can
 * loop over them and write through each pointer instead of naming every field by hand.
 */
#pragma once

// For tests: every float of the eight effects' settings, in the key order of
// the text preset format, to give each one a value of its own.

#include "kelvar_dsp/effects/effect_settings.hpp"

#include <vector>

namespace kelvar_dsp::effects::testing {

// Returns 49 pointers into s, in the order distortion, chorus, delay, reverb, flanger, filter, EQ
// and rotary; they point at s itself, not at any copy of it, and stay valid only while s lives.
// Integer, enum and bool fields such as voices, shape, mode, type, speed and brake are left out,
// so a loop over the result reaches floats only.
inline std::vector<float*> float_settings(EffectSettings& s) {
    return {
        &s.distortion.drive,
        &s.distortion.tone,
        &s.distortion.mix,
        &s.distortion.bias,
        &s.distortion.low_cut_hz,
        &s.distortion.presence_db,
        &s.distortion.crossover_hz,
        &s.distortion.keep,
        &s.chorus.rate_hz,
        &s.chorus.depth_ms,
        &s.chorus.delay_ms,
        &s.chorus.mix,
        &s.chorus.spread,
        &s.chorus.phase_deg,
        &s.chorus.tone_hz,
        &s.chorus.drift,
        &s.delay.time_s,
        &s.delay.feedback,
        &s.delay.mix,
        &s.delay.low_cut_hz,
        &s.delay.high_cut_hz,
        &s.reverb.size,
        &s.reverb.damp,
        &s.reverb.width,
        &s.reverb.mix,
        &s.flanger.rate_hz,
        &s.flanger.depth_ms,
        &s.flanger.delay_ms,
        &s.flanger.feedback,
        &s.flanger.mix,
        &s.flanger.phase_deg,
        &s.flanger.damp_hz,
        &s.filter.cutoff_hz,
        &s.filter.resonance,
        &s.filter.mix,
        &s.eq.low_cut_hz,
        &s.eq.low_freq_hz,
        &s.eq.low_gain_db,
        &s.eq.mid_freq_hz,
        &s.eq.mid_gain_db,
        &s.eq.mid_q,
        &s.eq.high_freq_hz,
        &s.eq.high_gain_db,
        &s.eq.high_cut_hz,
        &s.eq.mix,
        &s.rotary.distance_m,
        &s.rotary.spread_deg,
        &s.rotary.balance,
        &s.rotary.mix,
    };
}

} // namespace kelvar_dsp::effects::testing
