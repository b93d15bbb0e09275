#pragma once

#include "kelvar_dsp/dsp/flush_to_zero.hpp"

namespace kelvar_dsp::effects {

// Coefficients of the delay's loop filters: a one-pole lowpass (high cut)
// followed by the one-pole highpass x - lowpass(x) (low cut). 1 and 0 pass
// everything.
struct FeedbackFilterCoefs {
    float high_cut = 1.0f;
    float low_cut = 0.0f;
};

// Low cut at or below 20 Hz is off (0), high cut at or above 20000 Hz is off
// (1); otherwise one_pole_coef of the corner. A NaN corner counts as off.
// Also drawn by the editor's delay picture.
FeedbackFilterCoefs feedback_filter_coefs(float low_cut_hz, float high_cut_hz,
                                          float sample_rate_hz);

// |LP(high cut) x (1 - LP(low cut))| at w = 2 pi f / fs, with
// LP(c) = c / (1 - (1 - c) e^-jw) and LP(0) = 0: the magnitude of the loop
// filters, for the editor's delay curves.
float feedback_filter_response(FeedbackFilterCoefs coefs, float frequency_hz, float sample_rate_hz);

// c / |1 - (1 - c) e^-jw| with c = one_pole_coef(cutoff, fs): the magnitude
// of the effects' one-pole lowpass, for an editor curve.
float one_pole_lowpass_response(float cutoff_hz, float frequency_hz, float sample_rate_hz);

// The two loop filter states of one channel.
struct FeedbackFilter {
    float high_cut_state = 0.0f;
    float low_cut_state = 0.0f;

    // lp += (x - lp) cH; ls += (lp - ls) cL; returns lp - ls. Both states are
    // flushed, so silence decays to exact zeros.
    float step(float x, FeedbackFilterCoefs coefs) {
        high_cut_state = dsp::flush_to_zero(high_cut_state + (x - high_cut_state) * coefs.high_cut);
        low_cut_state =
            dsp::flush_to_zero(low_cut_state + (high_cut_state - low_cut_state) * coefs.low_cut);
        return high_cut_state - low_cut_state;
    }
};

} // namespace kelvar_dsp::effects
