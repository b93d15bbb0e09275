#pragma once

// For tests and benchmarks: effect frames that keep every slot busy.

#include "kelvar_dsp/effects/effect_frame_values.hpp"

namespace kelvar_dsp::effects::testing {

// A resonant lowpass and all five EQ bands, both at full mix.
inline EffectFrameValues filter_and_eq_frame() {
    EffectFrameValues frame;
    frame.fxfilter_mode = 0;
    frame.fxfilter_cutoff = 1200.0f;
    frame.fxfilter_res = 0.4f;
    frame.fxfilter_mix = 1.0f;
    frame.eq_low_cut = 60.0f;
    frame.eq_low_freq = 150.0f;
    frame.eq_low_gain = 4.0f;
    frame.eq_mid_freq = 1500.0f;
    frame.eq_mid_gain = -6.0f;
    frame.eq_mid_q = 1.5f;
    frame.eq_high_freq = 6000.0f;
    frame.eq_high_gain = 3.0f;
    frame.eq_high_cut = 14000.0f;
    frame.eq_mix = 1.0f;
    return frame;
}

// Every slot doing its full work: the filter and the EQ as above, the
// distortion soft, a four-voice chorus with drift and tone, the flanger
// with damped feedback, the bucket-brigade delay, the Hall and the rotary
// turning fast, all at full mix.
inline EffectFrameValues full_rack_frame() {
    EffectFrameValues frame = filter_and_eq_frame();
    frame.dist_drive = 8.0f;
    frame.dist_tone = 0.6f;
    frame.dist_mix = 1.0f;
    frame.dist_low_cut = 60.0f;
    frame.dist_presence = 3.0f;
    frame.dist_xover = 150.0f;
    frame.dist_keep = 0.5f;
    frame.dist_shape = 0;
    frame.chorus_rate = 0.8f;
    frame.chorus_depth = 3.0f;
    frame.chorus_delay = 12.0f;
    frame.chorus_mix = 1.0f;
    frame.chorus_spread = 1.0f;
    frame.chorus_phase = 90.0f;
    frame.chorus_tone = 8000.0f;
    frame.chorus_drift = 0.3f;
    frame.chorus_voices = 4;
    frame.flanger_rate = 0.25f;
    frame.flanger_depth = 2.0f;
    frame.flanger_delay = 3.0f;
    frame.flanger_feedback = 0.5f;
    frame.flanger_mix = 1.0f;
    frame.flanger_phase = 180.0f;
    frame.flanger_damp = 8000.0f;
    frame.delay_time = 0.35f;
    frame.delay_feedback = 0.4f;
    frame.delay_mix = 1.0f;
    frame.delay_low_cut = 80.0f;
    frame.delay_high_cut = 8000.0f;
    frame.delay_type = 3;
    frame.reverb_size = 0.5f;
    frame.reverb_damp = 0.4f;
    frame.reverb_width = 1.0f;
    frame.reverb_mix = 1.0f;
    frame.reverb_type = 1;
    frame.rotary_distance = 0.6f;
    frame.rotary_spread = 120.0f;
    frame.rotary_mix = 1.0f;
    frame.rotary_speed = 2;
    return frame;
}

} // namespace kelvar_dsp::effects::testing
