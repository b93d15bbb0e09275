#pragma once

#include <cstdint>

namespace kelvar_dsp::effects::rotary {

// The rotary settings of one sample as the rack hands them over, or of a
// stored sound; the speaker conditions them itself (see
// RotarySpeaker::process). The defaults are the Init sound's.
struct RotarySettings {
    float distance_m = 0.6f;   // both microphones from the rotor axis, 0.4..2
    float spread_deg = 120.0f; // angle between the microphones, 0..180
    float balance = 0.0f;      // -1 drum +6 dB, horn -6 dB .. +1 the reverse
    float mix = 1.0f;          // dry / wet
    std::uint8_t speed = 1;    // RotarySpeed
    bool brake = false;        // brakes both rotors to a stop

    friend bool operator==(const RotarySettings&, const RotarySettings&) = default;
};

} // namespace kelvar_dsp::effects::rotary
