#pragma once

#include "kelvar_dsp/effects/distortion/shapers.hpp"

namespace kelvar_dsp::effects::distortion {

// Curves for the editor's distortion view. Each is a pure function of the
// settings; the view evaluates them at 48000 Hz.

// The static curve of the shaper without anti-aliasing:
// shape(x t + bias) - shape(bias), t the drive (at least 1; the fold's
// scaled as in the sound).
float distortion_transfer(DistShape shape, float drive, float bias, float x);

struct CrossoverBands {
    float low = 0.0f;
    float high = 0.0f;
};

// Magnitudes of the two Linkwitz-Riley bands at a frequency: low = 1/(1 + q),
// high = q/(1 + q), q = (tan(pi f / fs) / tan(pi fc / fs))^4.
CrossoverBands crossover_response(float crossover_hz, float frequency_hz, float sample_rate_hz);

struct MagnitudeAndPower {
    float magnitude = 0.0f;
    float power = 0.0f;
};

// The Butterworth low cut at a frequency (cutoff at least 20 Hz):
// power q/(1 + q), q as above, and its square root.
MagnitudeAndPower low_cut_response(float cutoff_hz, float frequency_hz, float sample_rate_hz);

// Magnitude of the tone and presence stages at a frequency: the tone's
// cross-fade between the 1 kHz one-pole lowpass and the unfiltered signal,
// times the 3 kHz presence shelf.
float distortion_tone_response(float tone, float presence_db, float frequency_hz,
                               float sample_rate_hz);

} // namespace kelvar_dsp::effects::distortion
