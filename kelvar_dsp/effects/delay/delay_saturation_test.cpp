#include "kelvar_dsp/effects/delay/delay_effect.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

// A noise burst through the delay, appended to `rendered` in left, right
// pairs: sample n's noise scaled by level(n) on the left and by right_share
// level(n) on the right.
template <typename Level>
void render_burst(DelayEffect& delay, const DelaySettings& settings, int samples,
                  std::uint32_t seed, float right_share, Level level,
                  std::vector<float>& rendered) {
    std::uint32_t state = seed;
    for (int n = 0; n < samples; ++n) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const StereoSample y =
            delay.process({level(n) * noise, right_share * level(n) * noise}, settings);
        rendered.push_back(y.left);
        rendered.push_back(y.right);
    }
}

// Tape and BBD saturate every write to their loops. A short delay with high
// feedback runs each sample through the saturation a dozen times within the
// rendering, from a full-scale noise burst that drives it hard, through a
// decaying tail, into silence.
std::vector<float> saturated_loops() {
    std::vector<float> rendered;
    for (const DelayType type : {DelayType::Tape, DelayType::Bbd}) {
        DelayEffect delay(48000.0f, 2.5f);
        const DelaySettings settings{.time_s = 0.008f,
                                     .feedback = 0.9f,
                                     .mix = 1.0f,
                                     .low_cut_hz = 60.0f,
                                     .high_cut_hz = 12000.0f,
                                     .type = type};
        const auto burst_then_tail = [](int n) { return n < 1200 ? 2.0f : n < 2400 ? 0.3f : 0.0f; };
        render_burst(delay, settings, 4800, 0x2545f491u, -0.5f, burst_then_tail, rendered);
    }
    return rendered;
}

// The stored rendering is that of the math library's tanh; our own series
// must stay within 1e-6 of full scale (-120 dBFS) of it at every sample (it
// stays within about 2.4e-7).
TEST(DelayEffect, SaturatedLoopsStayWithinMinus120DecibelsOfTheStoredRendering) {
    // The loops are driven into saturation.
    testing::expect_stored_rendering(saturated_loops(),
                                     std::filesystem::path(__FILE__).parent_path() / "testdata" /
                                         "saturated_loops_48k.f32",
                                     0.5f);
}

// The bucket brigade's clock whine is at its loudest from 1.5 s of delay on.
// A noise burst returns after 1.6 s; before it, the output is the line's own
// noise and whine, at a rate where the clock's phase takes ever new values.
std::vector<float> aged_bucket_brigade() {
    DelayEffect delay(11025.0f, 2.5f);
    const DelaySettings settings{.time_s = 1.6f,
                                 .feedback = 0.8f,
                                 .mix = 1.0f,
                                 .low_cut_hz = 40.0f,
                                 .high_cut_hz = 9000.0f,
                                 .type = DelayType::Bbd};
    std::vector<float> rendered;
    const auto burst = [](int n) { return n < 2000 ? 1.0f : 0.0f; };
    render_burst(delay, settings, 22050, 0x51f15eedu, 0.5f, burst, rendered);
    return rendered;
}

// Stored with the math library's sine for the clock whine.
TEST(DelayEffect, AgedBucketBrigadeStaysWithinMinus120DecibelsOfTheStoredRendering) {
    testing::expect_stored_rendering(aged_bucket_brigade(),
                                     std::filesystem::path(__FILE__).parent_path() / "testdata" /
                                         "aged_bucket_brigade_11k.f32",
                                     0.3f);
}

} // namespace
} // namespace kelvar_dsp::effects
