#include "platform/param_model/value_range.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace platform::params {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(FloatValueRange, LinearSkewedAndReversedMappings) {
    const FloatValueRange linear = FloatValueRange::linear(415.0f, 466.0f);
    EXPECT_FLOAT_EQ(linear.unnormalize(0.5f), 440.5f);
    EXPECT_FLOAT_EQ(linear.normalize(440.5f), 0.5f);

    // A frequency knob: 20 + 19980 * 0.5^4 at the centre of its travel.
    const FloatValueRange cutoff = FloatValueRange::skewed(20.0f, 20000.0f, 0.25f);
    EXPECT_FLOAT_EQ(cutoff.unnormalize(0.5f), 1268.75f);
    EXPECT_NEAR(cutoff.normalize(1268.75f), 0.5f, 1e-6f);

    // Gain from 0.001 to +12 dB with -24 dB at the centre.
    const FloatValueRange gain = FloatValueRange::skewed(0.001f, 3.981072f, 0.16660678f);
    EXPECT_NEAR(20.0f * std::log10(gain.unnormalize(0.5f)), -24.0f, 1e-3f);

    const FloatValueRange reversed = FloatValueRange::linear(0.0f, 10.0f).reversed();
    EXPECT_FLOAT_EQ(reversed.unnormalize(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(reversed.normalize(2.5f), 0.75f);
}

TEST(FloatValueRange, SkewedAboutACentreHitsTheCentreAtHalf) {
    const FloatValueRange range = FloatValueRange::skewed_centred(-1.0f, 3.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(range.unnormalize(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(range.normalize(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(range.unnormalize(0.0f), -1.0f);
    EXPECT_FLOAT_EQ(range.unnormalize(1.0f), 3.0f);
    for (const float v : {0.1f, 0.3f, 0.7f, 0.9f}) {
        EXPECT_NEAR(range.normalize(range.unnormalize(v)), v, 1e-5f) << v;
    }
}

TEST(FloatValueRange, OutOfRangeAndNaNInputsNeverGiveNaN) {
    const FloatValueRange skewed = FloatValueRange::skewed(1.0f, 20.0f, 0.5f);
    const FloatValueRange centred = FloatValueRange::skewed_centred(-1.0f, 1.0f, 2.0f, 0.0f);
    for (const FloatValueRange& range : {skewed, centred}) {
        for (const float plain :
             {-1e30f, -5.0f, 0.0f, 1e30f, nan, std::numeric_limits<float>::infinity()}) {
            const float n = range.normalize(plain);
            EXPECT_FALSE(std::isnan(n)) << plain;
            EXPECT_GE(n, 0.0f);
            EXPECT_LE(n, 1.0f);
        }
        for (const float normalized : {-3.0f, 2.0f, nan}) {
            const float plain = range.unnormalize(normalized);
            EXPECT_FALSE(std::isnan(plain)) << normalized;
            EXPECT_GE(plain, range.min);
            EXPECT_LE(plain, range.max);
        }
    }
    EXPECT_FLOAT_EQ(skewed.normalize(0.5f), 0.0f); // below the minimum clamps first
}

TEST(FloatValueRange, SnapRoundsHalvesAwayFromZeroAndClamps) {
    const FloatValueRange range = FloatValueRange::linear(-1.0f, 1.0f);
    EXPECT_FLOAT_EQ(range.snap(0.25f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(range.snap(-0.25f, 0.5f), -0.5f);
    EXPECT_FLOAT_EQ(range.snap(3.0f, 0.5f), 1.0f);
}

TEST(IntValueRange, RoundsHalvesAwayFromZeroAndClamps) {
    const IntValueRange range = IntValueRange::linear(36, 49);
    EXPECT_FLOAT_EQ(range.normalize(36), 0.0f);
    EXPECT_FLOAT_EQ(range.normalize(49), 1.0f);
    EXPECT_EQ(range.unnormalize(0.5f), 43); // 36 + round(6.5)
    EXPECT_EQ(range.unnormalize(-1.0f), 36);
    EXPECT_EQ(range.unnormalize(nan), 36);
    EXPECT_EQ(range.step_count(), 13u);
    for (int i = 36; i <= 49; ++i) {
        EXPECT_EQ(range.unnormalize(range.normalize(i)), i);
    }
    EXPECT_EQ(range.reversed().unnormalize(0.0f), 49);

    const IntValueRange extreme = IntValueRange::linear(std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(extreme.unnormalize(1.0f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(extreme.normalize(std::numeric_limits<std::int32_t>::min()), 0.0f);
}

} // namespace
} // namespace platform::params
