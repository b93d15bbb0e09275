#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/effects/testing_stored_rendering.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

struct Segment {
    ReverbSettings settings;
    float predelay_s;
    float level;
};

// Every path of the slot in 25 ms steps: each algorithm alone, switches that
// leave tails ringing, size and damp glides, pre-delay cross-fades, width,
// mix, hostile settings, and silence for the tails.
const Segment kSegments[] = {
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 1.0f},
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 0.5f},
    {{.size = 0.5f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.01f, 1.0f},
    {{.size = 0.9f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.0f, 0.7f},
    {{.size = 0.9f, .damp = 0.1f, .width = 0.6f, .mix = 1.0f, .algorithm = 2}, 0.03f, 1.0f},
    {{.size = 0.3f, .damp = 0.8f, .width = 0.3f, .mix = 0.7f, .algorithm = 2}, 0.03f, 0.3f},
    {{.size = 0.3f, .damp = 0.8f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.25f, 1.0f},
    {{.size = kNan, .damp = kNan, .width = kNan, .mix = 1.0f, .algorithm = 7}, 0.002f, 0.8f},
    {{.size = 1.0f, .damp = 1.0f, .width = 0.0f, .mix = 1.0f, .algorithm = 1}, 0.002f, 1.0f},
    {{.size = 0.0f, .damp = 0.0f, .width = 1.0f, .mix = 0.5f, .algorithm = 2}, 0.1f, 1.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
};

std::vector<float> slot_rendering() {
    constexpr int kSegmentSamples = 1200;
    Reverb reverb(48000.0f);
    dsp::Xorshift32 noise{0x9e3779b9u};
    std::vector<float> rendered;
    for (const Segment& segment : kSegments) {
        reverb.set_predelay(segment.predelay_s);
        for (int n = 0; n < kSegmentSamples; ++n) {
            const float x =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            const float y =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            const StereoSample out = reverb.process({x, 0.5f * x + 0.5f * y}, segment.settings);
            rendered.push_back(out.left);
            rendered.push_back(out.right);
        }
    }
    return rendered;
}

TEST(Reverb, SlotRenderingMatchesTheStoredOne) {
    testing::expect_stored_rendering(
        slot_rendering(),
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "slot_48k.f32", 0.3f);
}

} // namespace
} // namespace kelvar_dsp::effects
