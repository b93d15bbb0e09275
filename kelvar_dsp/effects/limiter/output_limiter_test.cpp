#include "kelvar_dsp/effects/limiter/output_limiter.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects::limiter {
namespace {

TEST(OutputLimiter, WindowIsFiveMillisecondsRoundedHalfAway) {
    struct Case {
        float rate_hz;
        std::size_t window;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.005 x 44100 = 220.5 rounds up to 221. Rates beyond the range run at
    // its ends, 8 kHz and 768 kHz.
    for (const Case c : {Case{44100.0f, 221}, Case{48000.0f, 240}, Case{96000.0f, 480},
                         Case{22050.0f, 110}, Case{100.0f, 40}, Case{1.0e30f, 3840}, Case{nan, 221},
                         Case{0.0f, 221}, Case{-48000.0f, 221}}) {
        EXPECT_EQ(OutputLimiter(c.rate_hz).window_samples(), c.window) << c.rate_hz;
    }
}

// A full-scale sample in a steady 0.5: the gain has dropped to the ceiling by
// the time the sample leaves the delay, ramping down over the window before
// it and recovering after it; nothing leaves above the ceiling.
TEST(OutputLimiter, SingleFullScaleSampleLeavesAtTheCeiling) {
    OutputLimiter limiter(48000.0f);
    const std::size_t late = limiter.window_samples() - 1;
    const std::size_t spike = 1000;
    std::vector<float> out;
    for (std::size_t n = 0; n < 30000; ++n) {
        const float x = n == spike ? 1.0f : 0.5f;
        const StereoSample y = limiter.process(x, -x);
        EXPECT_EQ(y.right, -y.left);
        out.push_back(y.left);
    }
    EXPECT_EQ(out[late - 1], 0.0f) << "the delay starts silent";
    EXPECT_NEAR(out[spike + late], OutputLimiter::kCeiling, 1e-6f);
    EXPECT_EQ(out[spike - 1], 0.5f) << "untouched before the window";
    for (std::size_t n = spike; n < spike + late; ++n) {
        EXPECT_LT(out[n], out[n - 1]) << "ramps down before the peak, " << n;
    }
    EXPECT_GT(out[spike + late + 1], out[spike + late] * 0.5f) << "and recovers after it";
    EXPECT_LT(out[spike + late + 1], 0.5f);
    EXPECT_NEAR(out.back(), 0.5f, 1e-4f) << "back at unity ten release times on";
    EXPECT_LE(*std::max_element(out.begin(), out.end()), OutputLimiter::kCeiling + 1e-6f);
}

TEST(OutputLimiter, SilencePassesAndLoudSinesStayUnderTheCeiling) {
    OutputLimiter limiter(44100.0f);
    for (int n = 0; n < 1000; ++n) {
        const StereoSample y = limiter.process(0.0f, 0.0f);
        ASSERT_EQ(y.left, 0.0f);
        ASSERT_EQ(y.right, 0.0f);
    }
    float loudest = 0.0f;
    for (int n = 0; n < 44100; ++n) {
        const float x = 3.0f * static_cast<float>(std::sin(n * 0.05));
        const StereoSample y = limiter.process(x, 0.5f * x);
        loudest = std::max({loudest, std::fabs(y.left), std::fabs(y.right)});
    }
    EXPECT_LE(loudest, OutputLimiter::kCeiling * 1.000001f);
    EXPECT_GT(loudest, OutputLimiter::kCeiling * 0.99f);

    // Reset: silence in the delay and unity gain again.
    limiter.reset();
    for (int n = 0; n < 220; ++n) {
        ASSERT_EQ(limiter.process(0.25f, 0.25f).left, 0.0f) << n;
    }
    EXPECT_EQ(limiter.process(0.25f, 0.25f).left, 0.25f);
}

} // namespace
} // namespace kelvar_dsp::effects::limiter
