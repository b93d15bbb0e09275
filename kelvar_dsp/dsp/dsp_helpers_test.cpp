/*
 * Checks five small helpers against hand-worked values: flush_to_zero and finite_or_zero over the
 * classes of float, one_pole_coef's corner clamp, one_pole_time_coef's formula,
 * usable_sample_rate's clamp and default, and one Xorshift32 step. The tests share no state.
 */
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/dsp/xorshift32.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::dsp {
namespace {

TEST(DspHelpers, FlushToZeroKeepsOnlyNormalFiniteValues) {
    EXPECT_EQ(flush_to_zero(0.5f), 0.5f);
    EXPECT_EQ(flush_to_zero(-3.0e-30f), -3.0e-30f);
    EXPECT_EQ(flush_to_zero(std::numeric_limits<float>::denorm_min()), 0.0f);
    // The magnitude of -0 is below the smallest normal, so it becomes +0; EXPECT_EQ counts -0 and
    // +0 as equal, so the sign is not what is checked here.
    EXPECT_EQ(flush_to_zero(-0.0f), 0.0f);
    EXPECT_EQ(flush_to_zero(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(flush_to_zero(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Unlike flush_to_zero above, finite_or_zero lets a subnormal through unchanged.
    EXPECT_EQ(finite_or_zero(std::numeric_limits<float>::denorm_min()),
              std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(finite_or_zero(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(DspHelpers, OnePoleCoefficientHoldsItsCornerBetween10HzAndNearNyquist) {
    const float fs = 48000.0f;
    EXPECT_FLOAT_EQ(one_pole_coef(1000.0f, fs),
                    1.0f - std::exp(-2.0f * 3.14159265f * 1000.0f / fs));
    // A 1 Hz corner is raised to the 10 Hz floor, so both calls give the same coefficient.
    EXPECT_EQ(one_pole_coef(1.0f, fs), one_pole_coef(10.0f, fs));
    // 30000 Hz is above 0.45 × 48000 = 21600 Hz, so it is held at that ceiling.
    EXPECT_EQ(one_pole_coef(30000.0f, fs), one_pole_coef(0.45f * fs, fs));
    EXPECT_FLOAT_EQ(one_pole_time_coef(0.005f, fs), 1.0f - std::exp(-1.0f / (0.005f * fs)));
}

TEST(DspHelpers, UsableSampleRateHoldsEveryRateWithinTheRange) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float requested;
        float used;
    };
    for (const Case c : {
             // In-range rates pass unchanged, 7999 and tiny positive rates rise to 8000, and
             // anything above 768000 falls to 768000.
             Case{48000.0f, 48000.0f},
             Case{8000.0f, 8000.0f},
             Case{768000.0f, 768000.0f},
             Case{7999.0f, 8000.0f},
             Case{1.0e-30f, 8000.0f},
             Case{768001.0f, 768000.0f},
             Case{1.0e30f, 768000.0f},
             Case{std::numeric_limits<float>::max(), 768000.0f},
             // Nothing to compute with: the default rate.
             Case{0.0f, 44100.0f},
             Case{-0.0f, 44100.0f},
             Case{-48000.0f, 44100.0f},
             Case{inf, 44100.0f},
             Case{-inf, 44100.0f},
             Case{std::numeric_limits<float>::quiet_NaN(), 44100.0f},
         }) {
        // Streaming the requested rate names the case that fails.
        EXPECT_EQ(usable_sample_rate(c.requested), c.used) << c.requested;
    }
}

TEST(DspHelpers, Xorshift32FollowsItsThreeShifts) {
    // First draws from seed 1, worked by hand: 1 ^ 1<<13 = 0x2001, ^ >>17 keeps it,
    // ^ <<5 gives 0x2001 ^ 0x40020 = 0x42021.
    Xorshift32 rng{1};
    EXPECT_EQ(rng.next(), 0x42021u);
    // Seed 0 is expected to draw 0: shifting and xoring zero can only give zero.
    EXPECT_EQ(Xorshift32{0}.next(), 0u);
}

} // namespace
} // namespace kelvar_dsp::dsp
