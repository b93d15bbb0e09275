#include "kelvar_dsp/effects/delay_line.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects {
namespace {

// A line of 16 samples that has been written 0, 1, 2, ... 19 (so it wrapped).
DelayLine ramp_line() {
    DelayLine line(16);
    for (int n = 0; n < 20; ++n) {
        line.write(static_cast<float>(n));
    }
    return line;
}

TEST(DelayLine, WholeDelaysReadTheSampleWrittenThatLongAgo) {
    const DelayLine line = ramp_line();
    // After the write, d = 1 is the sample before the latest (19).
    EXPECT_EQ(line.read(1.0f), 18.0f);
    EXPECT_EQ(line.read(5.0f), 14.0f);
    EXPECT_EQ(line.read(13.0f), 6.0f);
    EXPECT_EQ(line.read_at(1), 19.0f);
    EXPECT_EQ(line.read_at(16), 4.0f);
}

TEST(DelayLine, FractionalReadsFollowACubicExactly) {
    // Third-order Lagrange reproduces a cubic through its taps: feed n^3 and
    // expect (19 - d)^3 at a fractional d.
    DelayLine line(64);
    for (int n = 0; n < 20; ++n) {
        line.write(static_cast<float>(n * n * n));
    }
    for (const float d : {1.25f, 2.5f, 7.75f}) {
        const float expected = std::pow(19.0f - d, 3.0f);
        EXPECT_NEAR(line.read(d), expected, expected * 1e-5f) << d;
    }
}

TEST(DelayLine, DelaysOutsideTheLineAreClamped) {
    const DelayLine line = ramp_line();
    struct Case {
        float delay;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 18.0f},
        {-4.0f, 18.0f},
        {std::numeric_limits<float>::quiet_NaN(), 18.0f},
        {13.0f, 6.0f}, // length - 3
        {100.0f, 6.0f},
        {std::numeric_limits<float>::infinity(), 6.0f},
        {-std::numeric_limits<float>::infinity(), 18.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line.read(c.delay), c.expected) << c.delay;
    }
}

TEST(DelayLine, ReadsWrapAtEveryWritePosition) {
    // A ramp through a short line: at every write position the reads find the
    // samples written that long ago, across the wrap.
    constexpr std::size_t kLength = 7;
    DelayLine line(kLength);
    for (int n = 0; n < 30; ++n) {
        line.write(static_cast<float>(n));
        for (const float d : {1.0f, 1.5f, 2.25f, 3.75f, 4.0f}) {
            if (static_cast<float>(n) >= d + 1.0f) {
                EXPECT_NEAR(line.read(d), static_cast<float>(n) - d, 1e-4f) << n << " " << d;
            }
        }
        for (std::uint64_t k = 1; k <= kLength; ++k) {
            if (static_cast<int>(k) <= n + 1) {
                EXPECT_EQ(line.read_at(k), static_cast<float>(n + 1 - static_cast<int>(k)));
            }
            EXPECT_EQ(line.read_at(k + kLength), line.read_at(k));
        }
    }
}

TEST(DelayLine, ClearSilencesAndRewinds) {
    DelayLine line = ramp_line();
    line.clear();
    EXPECT_EQ(line.write_position(), 0u);
    for (float d = 1.0f; d <= 13.0f; d += 0.5f) {
        EXPECT_EQ(line.read(d), 0.0f);
    }
}

TEST(DelayLine, TooShortLinesStillHoldFourSamples) {
    DelayLine line(0);
    EXPECT_EQ(line.length(), 4u);
    line.write(1.0f);
    EXPECT_EQ(line.read(1.0f), 0.0f);
    EXPECT_EQ(line.read_at(1), 1.0f);
}

} // namespace
} // namespace kelvar_dsp::effects
