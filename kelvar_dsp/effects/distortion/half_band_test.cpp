#include "kelvar_dsp/effects/distortion/half_band.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>

namespace kelvar_dsp::effects::distortion {
namespace {

TEST(HalfBand, TapsAreSymmetricAndSumToHalf) {
    for (int k = 0; k < kHalfBandTaps; ++k) {
        EXPECT_EQ(kHalfBandCoefficients[k], kHalfBandCoefficients[kHalfBandTaps - 1 - k]);
    }
    EXPECT_NEAR(std::accumulate(kHalfBandCoefficients.begin(), kHalfBandCoefficients.end(), 0.0),
                0.5, 1e-7);
}

TEST(HalfBand, LaneSumMatchesAnExactSumBelowMinus120Decibels) {
    // The sum runs in eight lanes; against a double-precision sum in tap
    // order its error stays below 1e-6 of the largest possible output.
    std::array<float, kHalfBandTaps> window{};
    std::uint32_t noise = 0x12345678u;
    for (int trial = 0; trial < 1000; ++trial) {
        for (float& x : window) {
            noise = noise * 1664525u + 1013904223u;
            x = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        }
        double exact = 0.0;
        double bound = 0.0;
        for (int k = 0; k < kHalfBandTaps; ++k) {
            exact += static_cast<double>(kHalfBandCoefficients[k]) * window[k];
            bound += std::abs(static_cast<double>(kHalfBandCoefficients[k]));
        }
        EXPECT_LT(std::abs(half_band_sum(window.data()) - exact), 1e-6 * bound);
    }
}

TEST(HalfBand, SumWhilePushingIsThePlainSumToTheBit) {
    // The sum taken as a sample is pushed, over a stream that wraps the
    // history many times and holds zeros of both signs, tiny and huge values.
    HalfBandHistory pushed_then_summed;
    HalfBandHistory summed_while_pushing;
    std::uint32_t noise = 0x9e3779b9u;
    const float specials[] = {0.0f, -0.0f, 1e-38f, -3e38f, 1.0f};
    for (int n = 0; n < 1000; ++n) {
        noise = noise * 1664525u + 1013904223u;
        const float x =
            n % 7 == 0 ? specials[(n / 7) % 5] : static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        pushed_then_summed.push(x);
        const float plain = half_band_sum(pushed_then_summed.window());
        const float while_pushing = summed_while_pushing.push_and_sum(x);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(while_pushing), std::bit_cast<std::uint32_t>(plain))
            << n;
    }
}

TEST(HalfBand, UpAndDownPassesDirectCurrentAndTakesThirtyOneSamples) {
    HalfBandUpsampler up;
    HalfBandDecimator down;
    float last = 0.0f;
    for (int n = 0; n < 100; ++n) {
        const TwiceRatePair pair = up.process(1.0f);
        last = down.process(pair.interpolated, pair.aligned);
    }
    EXPECT_NEAR(last, 1.0f, 1e-6f);

    // The impulse response peaks 31 samples on (the centre tap, 0.5 of the
    // doubled zero-stuffed input, plus the symmetric odd taps around it).
    up.clear();
    down.clear();
    int peak = -1;
    float largest = 0.0f;
    for (int n = 0; n < 64; ++n) {
        const TwiceRatePair pair = up.process(n == 0 ? 1.0f : 0.0f);
        const float y = down.process(pair.interpolated, pair.aligned);
        if (std::abs(y) > largest) {
            largest = std::abs(y);
            peak = n;
        }
    }
    EXPECT_EQ(peak, 31);
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
