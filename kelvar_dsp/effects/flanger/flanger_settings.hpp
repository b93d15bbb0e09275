#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// The flanger settings of one sample, or of a stored sound. The defaults are
// the Init sound's.
struct FlangerSettings {
    float rate_hz = 0.25f;
    float depth_ms = 2.0f;
    float delay_ms = 3.0f;
    float feedback = 0.5f; // -0.95..0.95
    float mix = 0.0f;
    float phase_deg = 180.0f; // right sweep ahead of the left
    float damp_hz = 20000.0f; // loop lowpass corner; 20000 and above: off
    std::uint8_t shape = 0;   // 1 triangle, any other value sine

    friend bool operator==(const FlangerSettings&, const FlangerSettings&) = default;
};

} // namespace kelvar_dsp::effects
