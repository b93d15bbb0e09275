/*
 * Checks that broken_or_tiny's bit-pattern test agrees with the plain floating-point test on every
 * pair of edge values around zero, kTiny, the normal limits, infinity and NaN.
 */
#include "kelvar_dsp/dsp/broken_or_tiny.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::dsp {
namespace {

TEST(BrokenOrTiny, IsThePlainTestOnEveryPairOfEdgeValues) {
    constexpr float kTiny = 1e-24f;
    using limits = std::numeric_limits<float>;
    // The neighbours of kTiny just below and above it check that kTiny itself does not count as
    // tiny.
    const float values[] = {0.0f,
                            -0.0f,
                            limits::denorm_min(),
                            limits::min(),
                            std::nextafter(kTiny, 0.0f),
                            kTiny,
                            std::nextafter(kTiny, 1.0f),
                            1.0f,
                            limits::max(),
                            limits::infinity(),
                            limits::quiet_NaN(),
                            -limits::quiet_NaN()};
    for (const float a : values) {
        // Each value and its negation, so negative patterns, whose sign bit the function masks
        // off, are covered too.
        for (const float b : {a, -a}) {
            for (const float c : values) {
                const bool broken = !std::isfinite(b) || !std::isfinite(c);
                const bool tiny = std::abs(b) < kTiny && std::abs(c) < kTiny;
                EXPECT_EQ(broken_or_tiny(b, c, kTiny), broken || tiny) << b << " " << c;
            }
        }
    }
}

} // namespace
} // namespace kelvar_dsp::dsp
