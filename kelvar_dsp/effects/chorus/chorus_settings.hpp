#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// The chorus settings of one sample, or of a stored sound. The defaults are
// the Init sound's.
struct ChorusSettings {
    float rate_hz = 0.6f;
    float depth_ms = 4.0f;
    float delay_ms = 12.0f;
    float mix = 0.0f;
    float spread = 1.0f;      // 0 all voices centred .. 1 hard left to hard right
    float phase_deg = 90.0f;  // sweep offset between neighbouring voices
    float tone_hz = 20000.0f; // wet lowpass corner; 20000 and above: off
    float drift = 0.0f;       // 0..1, random wander of up to 1.6 ms
    std::uint8_t voices = 2;  // 1..4; 0 plays as 1, above 4 as 4
    std::uint8_t shape = 0;   // 0 sine, any other value triangle

    friend bool operator==(const ChorusSettings&, const ChorusSettings&) = default;
};

} // namespace kelvar_dsp::effects
