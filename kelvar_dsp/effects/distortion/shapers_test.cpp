#include "kelvar_dsp/effects/distortion/shapers.hpp"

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
