/*
 * Renders every stored test segment through one 48 kHz reverb's per-sample slot and compares the
 * interleaved result with a rendering stored next to the test. The same reverb runs all the
 * segments in order, so each segment starts on the previous one's tail, and the comparison also
 * covers the changes of settings and pre-delay between them.
 */
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/reverb_segments.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using testing::kReverbSegments;
using testing::kReverbSegmentSamples;

std::vector<float> slot_rendering() {
    Reverb reverb(48000.0f);
    const auto inputs = testing::reverb_segment_inputs();
    std::vector<float> rendered;
    for (std::size_t s = 0; s < std::size(kReverbSegments); ++s) {
        reverb.set_predelay(kReverbSegments[s].predelay_s);
        for (int n = 0; n < kReverbSegmentSamples; ++n) {
            // The inputs hold two channels per segment: index 2s is the left one, 2s + 1 the right
            // one.
            const StereoSample out = reverb.process({inputs[2 * s][n], inputs[2 * s + 1][n]},
                                                    kReverbSegments[s].settings);
            // Left then right, interleaved per sample, which is the layout compared with the
            // stored file.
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
