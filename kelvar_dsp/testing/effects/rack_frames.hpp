#pragma once

// For tests and benchmarks: effect frames that keep every slot busy.

#include "kelvar_dsp/effects/effect_frame_values.hpp"

namespace kelvar_dsp::effects::testing {

// A resonant lowpass and all five EQ bands, both at full mix.
inline EffectFrameValues filter_and_eq_frame() {
    EffectFrameValues frame;
    frame.filter.mode = filter::FilterMode::Lowpass;
    frame.filter.cutoff_hz = 1200.0f;
    frame.filter.resonance = 0.4f;
    frame.filter.mix = 1.0f;
    frame.eq.low_cut_hz = 60.0f;
    frame.eq.low_freq_hz = 150.0f;
    frame.eq.low_gain_db = 4.0f;
    frame.eq.mid_freq_hz = 1500.0f;
    frame.eq.mid_gain_db = -6.0f;
    frame.eq.mid_q = 1.5f;
    frame.eq.high_freq_hz = 6000.0f;
    frame.eq.high_gain_db = 3.0f;
    frame.eq.high_cut_hz = 14000.0f;
    frame.eq.mix = 1.0f;
    return frame;
}

// Every slot doing its full work: the filter and the EQ as above, the
// distortion soft, a four-voice chorus with drift and tone, the flanger
// with damped feedback, the bucket-brigade delay, the Hall and the rotary
// turning fast, all at full mix.
inline EffectFrameValues full_rack_frame() {
    EffectFrameValues frame = filter_and_eq_frame();
    frame.distortion.drive = 8.0f;
    frame.distortion.tone = 0.6f;
    frame.distortion.mix = 1.0f;
    frame.distortion.low_cut_hz = 60.0f;
    frame.distortion.presence_db = 3.0f;
    frame.distortion.crossover_hz = 150.0f;
    frame.distortion.keep = 0.5f;
    frame.distortion.shape = 0;
    frame.chorus.rate_hz = 0.8f;
    frame.chorus.depth_ms = 3.0f;
    frame.chorus.delay_ms = 12.0f;
    frame.chorus.mix = 1.0f;
    frame.chorus.spread = 1.0f;
    frame.chorus.phase_deg = 90.0f;
    frame.chorus.tone_hz = 8000.0f;
    frame.chorus.drift = 0.3f;
    frame.chorus.voices = 4;
    frame.flanger.rate_hz = 0.25f;
    frame.flanger.depth_ms = 2.0f;
    frame.flanger.delay_ms = 3.0f;
    frame.flanger.feedback = 0.5f;
    frame.flanger.mix = 1.0f;
    frame.flanger.phase_deg = 180.0f;
    frame.flanger.damp_hz = 8000.0f;
    frame.delay.time_s = 0.35f;
    frame.delay.feedback = 0.4f;
    frame.delay.mix = 1.0f;
    frame.delay.low_cut_hz = 80.0f;
    frame.delay.high_cut_hz = 8000.0f;
    frame.delay.type = DelayType::Bbd;
    frame.reverb.size = 0.5f;
    frame.reverb.damp = 0.4f;
    frame.reverb.width = 1.0f;
    frame.reverb.mix = 1.0f;
    frame.reverb.algorithm = 1;
    frame.rotary.distance_m = 0.6f;
    frame.rotary.spread_deg = 120.0f;
    frame.rotary.mix = 1.0f;
    frame.rotary.speed = 2;
    return frame;
}

} // namespace kelvar_dsp::effects::testing
