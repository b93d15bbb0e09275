#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

// The chorus (four voices at fixed offsets from one phase, then one voice)
// and the flanger (feedback 0.9) swept fast enough to pass through every
// quarter of the cycle several times within the rendering.
std::vector<float> swept_rendering() {
    std::vector<float> rendered;
    for (const EffectKind kind : {EffectKind::Chorus, EffectKind::Flanger}) {
        EffectChain chain(48000.0f);
        EffectSwitches switches{};
        switches[static_cast<int>(kind)] = 1;
        chain.apply_switches(switches, {0, 1, 2, 3, 4, 5, 6, 7});
        EffectFrameValues frame = testing::full_rack_frame();
        frame.chorus.rate_hz = 7.0f;
        frame.chorus.depth_ms = 5.0f;
        frame.flanger.rate_hz = 9.0f;
        frame.flanger.feedback = 0.9f;
        std::uint32_t state = 0x2545f491u;
        for (int n = 0; n < 4800; ++n) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            if (n == 2400) {
                frame.chorus.voices = 1;
            }
            const StereoSample y = chain.process(0.9f * noise, -0.6f * noise, frame);
            rendered.push_back(y.left);
            rendered.push_back(y.right);
        }
    }
    return rendered;
}

// The stored rendering is that of the math library's sin and cos; our own
// series must stay within 1e-6 of full scale (-120 dBFS) of it at every
// sample.
TEST(LfoSweeps, StayWithinMinus120DecibelsOfTheStoredRendering) {
    testing::expect_stored_rendering(
        swept_rendering(),
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "swept_48k.f32", 0.3f);
}

} // namespace
} // namespace kelvar_dsp::effects
