#pragma once

// Test-only: segments of settings and input that take the reverb slot
// through every path, for its stored rendering and its block step.

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/reverb/reverb_settings.hpp"

#include <limits>
#include <vector>

namespace kelvar_dsp::effects::testing {

struct ReverbSegment {
    ReverbSettings settings;
    float predelay_s;
    float level;
};

// Every path of the slot in 25 ms steps at 48 kHz: each algorithm alone,
// switches that leave tails ringing, size and damp glides, pre-delay
// cross-fades, width, mix, hostile settings, and silence for the tails.
inline const ReverbSegment kReverbSegments[] = {
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 1.0f},
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 0.5f},
    {{.size = 0.5f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.01f, 1.0f},
    {{.size = 0.9f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.0f, 0.7f},
    {{.size = 0.9f, .damp = 0.1f, .width = 0.6f, .mix = 1.0f, .algorithm = 2}, 0.03f, 1.0f},
    {{.size = 0.3f, .damp = 0.8f, .width = 0.3f, .mix = 0.7f, .algorithm = 2}, 0.03f, 0.3f},
    {{.size = 0.3f, .damp = 0.8f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.25f, 1.0f},
    {{.size = std::numeric_limits<float>::quiet_NaN(),
      .damp = std::numeric_limits<float>::quiet_NaN(),
      .width = std::numeric_limits<float>::quiet_NaN(),
      .mix = 1.0f,
      .algorithm = 7},
     0.002f,
     0.8f},
    {{.size = 1.0f, .damp = 1.0f, .width = 0.0f, .mix = 1.0f, .algorithm = 1}, 0.002f, 1.0f},
    {{.size = 0.0f, .damp = 0.0f, .width = 1.0f, .mix = 0.5f, .algorithm = 2}, 0.1f, 1.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
};

inline constexpr int kReverbSegmentSamples = 1200;

// The segments' input, left then right per segment.
inline std::vector<std::vector<float>> reverb_segment_inputs() {
    dsp::Xorshift32 noise{0x9e3779b9u};
    std::vector<std::vector<float>> inputs;
    for (const ReverbSegment& segment : kReverbSegments) {
        std::vector<float> left;
        std::vector<float> right;
        for (int n = 0; n < kReverbSegmentSamples; ++n) {
            const float x =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            const float y =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            left.push_back(x);
            right.push_back(0.5f * x + 0.5f * y);
        }
        inputs.push_back(left);
        inputs.push_back(right);
    }
    return inputs;
}

} // namespace kelvar_dsp::effects::testing
