/*
 * Checks that same_bits compares bit patterns: a NaN matches itself, while opposite-signed zeros
 * and NaNs differ.
 */
#include "kelvar_dsp/dsp/same_bits.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::dsp {
namespace {

TEST(SameBits, NaNStaysTheSameAndTheSignOfZeroCounts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(same_bits(nan, nan));
    EXPECT_TRUE(same_bits(0.25f, 0.25f));
    EXPECT_FALSE(same_bits(0.0f, -0.0f));
    EXPECT_FALSE(same_bits(nan, -nan));
    // One ulp above 1 differs.
    EXPECT_FALSE(same_bits(1.0f, std::nextafter(1.0f, 2.0f)));
}

} // namespace
} // namespace kelvar_dsp::dsp
