#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/distortion/half_band.hpp"
#include "kelvar_dsp/effects/distortion/presence_design.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_dsp::effects::distortion {
namespace {

TEST(AntialiasedShape, IsTheCurvesMeanOverTheSegment) {
    // Expected: (F(x) - F(x1)) / (x - x1) with F = ln cosh, the clip's
    // integral and -(2/pi) cos(pi/2 u), worked out independently.
    struct Case {
        DistShape shape;
        float x;
        float previous_x;
        float expected;
    };
    const Case cases[] = {
        {DistShape::Soft, 1.0f, 0.0f, 0.43378083f}, {DistShape::Soft, 3.0f, -1.0f, 0.46888692f},
        {DistShape::Soft, 0.5f, 0.5f, 0.46211716f}, // a point: tanh at the midpoint
        {DistShape::Hard, 2.0f, 0.0f, 0.75f},       {DistShape::Hard, 0.5f, -3.0f, -0.67857143f},
        {DistShape::Hard, 0.25f, -0.75f, -0.25f}, // inside the clip: the midpoint
        {DistShape::Hard, 5.0f, 1.0f, 1.0f},        {DistShape::Hard, -1.0f, -7.0f, -1.0f},
        {DistShape::Fold, 1.0f, 0.0f, 0.63661977f}, {DistShape::Fold, 0.5f, -1.5f, -0.45015816f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(antialiased_shape(c.shape, c.x, c.previous_x), c.expected, 2e-6f)
            << static_cast<int>(c.shape) << " " << c.x << " " << c.previous_x;
    }
}

TEST(AntialiasedShape, ShortSegmentsMeetTheCurveAtTheirMidpoint) {
    // Either side of the short-segment switch the mean is the curve at the
    // segment's midpoint, to well within the curve's own rounding.
    for (const DistShape shape : {DistShape::Soft, DistShape::Hard, DistShape::Fold}) {
        for (const float dx : {0.0011f, 0.0009f, 2e-7f}) {
            const float x1 = 0.8f;
            const float x = x1 + dx;
            EXPECT_NEAR(antialiased_shape(shape, x, x1), shape_curve(shape, (x + x1) / 2.0f), 2e-6f)
                << static_cast<int>(shape) << " " << dx;
        }
    }
}

TEST(AntialiasedShape, LargeDrivenInputsStayPrecise) {
    // At u near 2000 the soft quotient still gives 1 (single precision would
    // return rounding noise of the order of 0.1).
    EXPECT_NEAR(antialiased_shape(DistShape::Soft, 2000.002f, 2000.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(antialiased_shape(DistShape::Soft, -1999.997f, -2000.0f), -1.0f, 1e-6f);
}

// The soft shape's antiderivative comes from our own series rather than the
// math library's exp and log1p. Its error, carried through everything that
// follows the shaper, stays far below -120 dBFS:
// - |F - F_exact| <= 2e-14 over every driven input (measured below);
// - the mean (F(x) - F(x1)) / dx takes the quotient only where |dx| > 0.001,
//   so its error is at most 2 x 2e-14 / 0.001 = 4e-11 (also measured);
// - after the shaper the error passes the decimator (0.5 + sum |h|), the
//   tone cross-fade (at most 1), the presence shelf (the sum of its impulse
//   response's magnitudes at +12 dB, computed below), the DC blocker (2),
//   the automatic gain (at most 16) and the mix (at most 1); doubled once
//   more for the gain's own small reaction to the changed level.
TEST(AntialiasedShape, OwnSoftSeriesStaysInaudiblyCloseToTheMathLibrary) {
    const auto exact = [](float u) {
        const double magnitude = std::abs(static_cast<double>(u));
        return magnitude >= 20.0 ? magnitude : magnitude + std::log1p(std::exp(-2.0 * magnitude));
    };
    double antiderivative_error = 0.0;
    for (float u = -40.0f; u <= 40.0f; u += 0.000731f) {
        antiderivative_error =
            std::max(antiderivative_error, std::fabs(soft_antiderivative(u) - exact(u)));
    }
    EXPECT_LT(antiderivative_error, 2e-14);

    dsp::Xorshift32 random{0xd15};
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    double quotient_error = 0.0;
    for (int n = 0; n < 200000; ++n) {
        const float x1 = (uniform() - 0.5f) * (n % 2 == 0 ? 8.0f : 200.0f);
        const float x = x1 + (uniform() - 0.5f) * (n % 3 == 0 ? 0.01f : 4.0f);
        const auto dx = static_cast<double>(x - x1);
        if (std::abs(dx) <= 0.001) {
            continue;
        }
        const double ours = (soft_antiderivative(x) - soft_antiderivative(x1)) / dx;
        quotient_error = std::max(quotient_error, std::fabs(ours - (exact(x) - exact(x1)) / dx));
    }
    const double quotient_bound = 2.0 * 2e-14 / 0.001;
    EXPECT_LT(quotient_error, quotient_bound);

    double decimator_gain = 0.5;
    for (const float h : kHalfBandCoefficients) {
        decimator_gain += std::fabs(h);
    }
    // The presence shelf at its highest gain, its impulse response summed.
    const eq::BiquadCoefficients<float> c = presence_shelf_design(12.0f, 48000.0f);
    double presence_gain = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    for (int n = 0; n < 4800; ++n) {
        const double x = n == 0 ? 1.0 : 0.0;
        const double y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        presence_gain += std::fabs(y);
    }
    const double downstream = decimator_gain * presence_gain * 2.0 * 16.0 * 2.0;
    EXPECT_LT(downstream * quotient_bound, 1e-6) << "-120 dBFS";
}

TEST(DistShapes, ValuesPastFoldActAsFoldAndTheFoldsDriveIsScaled) {
    EXPECT_EQ(dist_shape(0), DistShape::Soft);
    EXPECT_EQ(dist_shape(1), DistShape::Hard);
    EXPECT_EQ(dist_shape(2), DistShape::Fold);
    EXPECT_EQ(dist_shape(200), DistShape::Fold);
    EXPECT_FLOAT_EQ(shape_drive(DistShape::Fold, 20.0f), 8.0f);
    EXPECT_FLOAT_EQ(shape_drive(DistShape::Fold, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(shape_drive(DistShape::Soft, 20.0f), 20.0f);
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
