/*
 * Checks the scaled sizes at four scales, how halves and near-halves round, and NaN passing
 * through. It also checks that the scale belongs to each thread and is restored by the scope, and
 * how fit_scale treats matching, larger, smaller, zero, negative, NaN and infinite sizes.
 */
#include "kelvar_ui/theme/ui_scale.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace kelvar_ui::theme {
namespace {

TEST(UiScale, ScaledSizesRoundHalvesAwayFromZero) {
    struct Case {
        float scale;
        float s4, s6, s8, s10, s12;
    };
    // Halves round up: at 1.25, 6 becomes 7.5 and then 8, and 10 becomes 12.5 and then 13. At
    // 1.75, 6 becomes 10.5 and then 11.
    const Case cases[] = {
        {1.0f, 4, 6, 8, 10, 12},
        {1.25f, 5, 8, 10, 13, 15},
        {1.5f, 6, 9, 12, 15, 18},
        {1.75f, 7, 11, 14, 18, 21},
    };
    for (const Case& c : cases) {
        // The scope lives for one iteration, so each case starts again from 1.0.
        UiScaleScope scope(c.scale);
        EXPECT_EQ(scaled_4(), c.s4) << c.scale;
        EXPECT_EQ(scaled_6(), c.s6) << c.scale;
        EXPECT_EQ(scaled_8(), c.s8) << c.scale;
        EXPECT_EQ(scaled_10(), c.s10) << c.scale;
        EXPECT_EQ(scaled_12(), c.s12) << c.scale;
    }
    EXPECT_EQ(ui_scale(), 1.0f); // the scope put the scale back
    // At scale 1, -2.5 rounds away from zero to -3.
    EXPECT_EQ(ui_scaled(-2.5f), -3.0f);
    EXPECT_EQ(ui_scaled(0.49999997f), 0.0f);
    EXPECT_EQ(ui_scaled(0.5f), 1.0f);
    EXPECT_EQ(round_pixels(-0.49999997f), 0.0f);
    // NaN passes through the truncation unchanged.
    EXPECT_TRUE(std::isnan(round_pixels(std::numeric_limits<float>::quiet_NaN())));
}

TEST(UiScale, EachThreadHasItsOwnScale) {
    // The new thread reads its own cell, still at 1.0. The reset at the end stops 1.5 from leaking
    // into later tests that run on this thread.
    set_ui_scale(1.5f);
    float other = 0.0f;
    std::thread([&] { other = ui_scale(); }).join();
    EXPECT_EQ(other, 1.0f);
    set_ui_scale(1.0f);
}

TEST(FitScale, TakesTheSmallerRatioWithinOneToOnePointSevenFive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float w, h, bw, bh, expected;
    };
    // {nan, 870}: the NaN width ratio gives way to 870 / 580 = 1.5. {inf, 870}: the smaller ratio
    // is 1.5. {inf, inf}: the smaller ratio is infinite, so 1. {3600, 2320}: a ratio of 4 clamps
    // to 1.75.
    const Case cases[] = {
        {900, 580, 900, 580, 1.0f}, {1800, 1160, 900, 580, 1.75f}, {1350, 1160, 900, 580, 1.5f},
        {450, 290, 900, 580, 1.0f}, {900, 580, 0, 580, 1.0f},      {900, 580, 900, -1, 1.0f},
        {nan, 870, 900, 580, 1.5f}, {nan, nan, 900, 580, 1.0f},    {inf, inf, 900, 580, 1.0f},
        {inf, 870, 900, 580, 1.5f}, {3600, 2320, 900, 580, 1.75f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(fit_scale(c.w, c.h, c.bw, c.bh), c.expected)
            << c.w << " x " << c.h << " over " << c.bw << " x " << c.bh;
    }
}

} // namespace
} // namespace kelvar_ui::theme
