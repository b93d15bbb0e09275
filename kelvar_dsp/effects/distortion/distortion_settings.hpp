#pragma once

#include <cstdint>

namespace kelvar_dsp::effects::distortion {

// The distortion settings of one sample as the rack hands them over, or of a
// stored sound; the distortion conditions them itself (see
// Distortion::process). The defaults are the Init sound's.
struct DistortionSettings {
    float drive = 1.0f;          // gain into the shaper, 1 and up
    float tone = 0.5f;           // 0 through a 1 kHz lowpass .. 1 unfiltered
    float mix = 0.0f;            // dry / wet
    float bias = 0.0f;           // offset before the shaper, -1..1
    float low_cut_hz = 20.0f;    // Butterworth highpass at the input
    float presence_db = 0.0f;    // 3 kHz high shelf after the shaper
    float crossover_hz = 150.0f; // Linkwitz-Riley split of the clean lows
    float keep = 0.0f;           // share of the low band that bypasses the shaper
    std::uint8_t shape = 0;      // DistShape

    // Field by field; a NaN never equals, so it is conditioned afresh each time.
    friend bool operator==(const DistortionSettings&, const DistortionSettings&) = default;
};

} // namespace kelvar_dsp::effects::distortion
