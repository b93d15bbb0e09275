/*
 * Checks that scaled line lengths round halves away from zero and never go below two samples, and
 * that the prime search returns n itself when it is prime and the next prime above otherwise.
 */
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects {
namespace {

TEST(ReverbLengths, ScaledLengthsRoundHalvesAwayFromZeroAndKeepTwoSamples) {
    struct Case {
        float length;
        float rate_hz;
        float reference_hz;
        std::uint64_t expected;
    };
    // The 2.5 case separates this rounding from round-half-to-even, which would give 2.
    const Case cases[] = {
        {1116.0f, 48000.0f, 44100.0f, 1215}, // 1214.69
        {142.0f, 44100.0f, 29761.0f, 210},   // 210.41
        {7.0f, 1000.0f, 2000.0f, 4},         // 3.5 rounds up to 4
        {5.0f, 1000.0f, 2000.0f, 3},         // 2.5 rounds up to 3
        {1.0f, 1000.0f, 44100.0f, 2},        // never shorter than 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaled_length(c.length, c.rate_hz, c.reference_hz), c.expected) << c.length;
    }
}

TEST(ReverbLengths, SmallestPrimeAtOrAbove) {
    // 0 is lifted to 2, which is prime.
    EXPECT_EQ(smallest_prime_at_least(0), 2u);
    EXPECT_EQ(smallest_prime_at_least(1201), 1201u);
    EXPECT_EQ(smallest_prime_at_least(1302), 1303u);
    // 2610 to 2616 all have divisors, so the search stops at 2617.
    EXPECT_EQ(smallest_prime_at_least(2610), 2617u);
}

} // namespace
} // namespace kelvar_dsp::effects
