#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// What the reverb reads each sample. Size, damp, width and mix are 0..1;
// the algorithm is 0 Room, 1 Hall, 2 Plate (anything above counts as Room).
struct ReverbSettings {
    float size = 0.5f;
    float damp = 0.5f;
    float width = 1.0f;
    float mix = 0.0f;
    std::uint8_t algorithm = 0;
};

} // namespace kelvar_dsp::effects
