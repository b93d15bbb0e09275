/*
 * Checks the LFO helpers on their own: the triangle and sine agree at the quarters and eighths of
 * the cycle, the angle-sum shift matches a direct sine, and the phase wraps into [0, 1) and stops
 * for rates that are not finite.
 */
#include "kelvar_dsp/effects/lfo.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects {
namespace {

TEST(Lfo, TriangleRunsInPhaseWithTheSine) {
    struct Case {
        double phase;
        float triangle;
        float sine;
    };
    // Phases past 1 check the floor wrap: 2.625 leaves 0.625, where the triangle gives 2 - 4 x
    // 0.625 = -0.5 and the sine gives sin(225 degrees), about -0.7071.
    const Case cases[] = {
        {0.0, 0.0f, 0.0f},  {0.125, 0.5f, 0.70710678f},   {0.25, 1.0f, 1.0f},
        {0.5, 0.0f, 0.0f},  {0.75, -1.0f, -1.0f},         {0.875, -0.5f, -0.70710678f},
        {1.25, 1.0f, 1.0f}, {2.625, -0.5f, -0.70710678f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(lfo_triangle(c.phase), c.triangle, 1e-7f) << c.phase;
        EXPECT_NEAR(lfo_sine(c.phase), c.sine, 1e-6f) << c.phase;
    }
}

TEST(Lfo, ShiftedSinesAddTheirAngles) {
    for (const double phase : {0.0, 0.1, 0.37, 0.999}) {
        for (const double offset : {0.0, 0.25, 0.5, 1.5, 0.123}) {
            EXPECT_NEAR(lfo_sine_shifted(lfo_angle(phase), lfo_angle(offset)),
                        lfo_sine(phase + offset), 1e-7f)
                << phase << " + " << offset;
        }
        // An offset of 0 has the angle (0, 1), so the sum reduces to the sine term times 1.0 plus
        // 0, which is why exact equality holds here.
        EXPECT_EQ(lfo_sine_shifted(lfo_angle(phase), lfo_angle(0.0)), lfo_sine(phase)) << phase;
    }
}

TEST(Lfo, PhaseWrapsAndStandsStillForRatesThatAreNotFinite) {
    // 0.75 + 24000 / 48000 = 1.25, and the floor leaves 0.25.
    EXPECT_DOUBLE_EQ(advance_lfo_phase(0.75, 24000.0f, 48000.0f), 0.25);
    EXPECT_DOUBLE_EQ(advance_lfo_phase(0.25, -12000.0f, 48000.0f), 0.0);
    // A NaN rate gives a NaN increment, which is skipped, so the phase stays at 0.5.
    EXPECT_DOUBLE_EQ(advance_lfo_phase(0.5, std::numeric_limits<float>::quiet_NaN(), 48000.0f),
                     0.5);
    EXPECT_DOUBLE_EQ(advance_lfo_phase(0.5, std::numeric_limits<float>::infinity(), 48000.0f), 0.5);
    // A huge rate and a tiny negative step both stay inside [0, 1).
    const double huge = advance_lfo_phase(0.5, 3.0e38f, 48000.0f);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 1.0);
    // The step is about -2e-35. Subtracting floor(-2e-35) = -1 gives a value that rounds to
    // exactly 1.0, which the final check turns into 0.
    const double tiny = advance_lfo_phase(0.0, -1.0e-30f, 48000.0f);
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 1.0);
}

} // namespace
} // namespace kelvar_dsp::effects
