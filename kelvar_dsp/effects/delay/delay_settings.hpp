#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

enum class DelayType : std::uint8_t {
    Digital = 0,
    PingPong = 1,
    Tape = 2,
    Bbd = 3, // bucket brigade
};

// The delay settings of one sample, or of a stored sound. The time arrives
// tempo-synchronised. The defaults are the Init sound's.
struct DelaySettings {
    float time_s = 0.3f;
    float feedback = 0.35f; // 0..0.95
    float mix = 0.0f;
    float low_cut_hz = 20.0f;            // loop highpass; 20 and below: off
    float high_cut_hz = 20000.0f;        // loop lowpass; 20000 and above: off
    DelayType type = DelayType::Digital; // unknown codes play as Digital

    friend bool operator==(const DelaySettings&, const DelaySettings&) = default;
};

} // namespace kelvar_dsp::effects
