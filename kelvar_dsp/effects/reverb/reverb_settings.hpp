#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"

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

    static ReverbSettings from_frame(const EffectFrameValues& frame) {
        return {frame.reverb_size, frame.reverb_damp, frame.reverb_width, frame.reverb_mix,
                frame.reverb_type};
    }
};

} // namespace kelvar_dsp::effects
