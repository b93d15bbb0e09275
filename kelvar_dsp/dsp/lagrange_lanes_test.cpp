/*
 * Fills a 64-sample delay line and, for each delay, rebuilds the read from split_delays,
 * lagrange_weights and lagrange_sum over the line's taps. It then requires the same bit pattern as
 * DelayLine::read.
 */
#include "kelvar_dsp/dsp/lagrange_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::dsp::lanes {
namespace {

// The split and the weights give DelayLine::read bit for bit: delays below,
// at and past both ends, fractions near 0 and 1, NaN and infinities.
TEST(LagrangeLanes, SplitAndWeightsGiveTheLineRead) {
    effects::DelayLine line(64);
    for (int i = 0; i < 64; ++i) {
        // (i * 37) % 23 runs over 0..22, so the samples spread over about [-1.5, 1.64];
        // neighbouring taps differ, and each weight shows in the sum.
        line.write(static_cast<float>((i * 37) % 23) / 7.0f - 1.5f);
    }
    const float delays[] = {-3.0f,
                            0.5f,
                            1.0f,
                            1.0000001f,
                            2.9999998f,
                            17.25f,
                            33.7f,
                            60.9f,
                            61.0f,
                            99.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float delay : delays) {
        Lanes t;
        // Every lane holds the same delay and only lane 0 is read. -3, NaN and -inf are held to 1,
        // while 99 and +inf are held to longest_delay.
        const __m128i whole = split_delays(splat(delay), splat(line.longest_delay()), t);
        const auto taps = line.taps(static_cast<std::size_t>(_mm_cvtsi128_si32(whole)));
        const float read = lane0(lagrange_sum(lagrange_weights(t), splat(taps[0]), splat(taps[1]),
                                              splat(taps[2]), splat(taps[3])));
        // Comparing bits catches the sign of zero and any rounding difference that a float
        // comparison would let pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read),
                  std::bit_cast<std::uint32_t>(line.read(delay)))
            << delay;
    }
}

} // namespace
} // namespace kelvar_dsp::dsp::lanes
