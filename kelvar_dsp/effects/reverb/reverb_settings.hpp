#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// What the reverb reads each sample, or what a stored sound holds. Size,
// damp, width and mix are 0..1; the algorithm is 0 Room, 1 Hall, 2 Plate
// (anything above counts as Room). The defaults are the Init sound's.
struct ReverbSettings {
    float size = 0.6f;
    float damp = 0.5f;
    float width = 0.8f;
    float mix = 0.1f;
    std::uint8_t algorithm = 0;

    friend bool operator==(const ReverbSettings&, const ReverbSettings&) = default;
};

} // namespace kelvar_dsp::effects
