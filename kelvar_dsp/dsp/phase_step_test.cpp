/*
 * Runs PhaseStep and a plain add-and-floor step side by side from phase 0 for 20000 samples at
 * each rate, requiring identical bits at every step. This makes both the one-compare path for
 * increments below one cycle and the floor path match the reference.
 */
#include "kelvar_dsp/dsp/phase_step.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::dsp {
namespace {

// The plain form: add the increment if it is finite, take off the floor.
double plain_next(double phase, float rate_hz, float sample_rate_hz) {
    // This is the same double division as in PhaseStep's constructor, so both see the same
    // increment.
    const double increment = static_cast<double>(rate_hz) / static_cast<double>(sample_rate_hz);
    if (std::isfinite(increment)) {
        phase += increment;
    }
    // The reference always takes the floor; PhaseStep does so only for non-finite increments or
    // increments of a cycle or more.
    phase -= std::floor(phase);
    return phase < 1.0 ? phase : 0.0;
}

TEST(PhaseStep, GivesTheBitsOfThePlainFloorStep) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // At 48000 Hz, 48000 gives an increment of exactly 1 and takes the floor path, while 47999
    // stays on the compare path. 1e6 and -2.5e5 exceed a cycle, and the infinities and NaN give an
    // increment that is skipped.
    const float rates[] = {
        0.0f,     -0.0f,     0.25f,      0.8f,
        7.3f,     -3.0f,     -1e-30f,    1e-30f,
        47999.0f, 48000.0f,  -48000.0f,  1e6f,
        -2.5e5f,  kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN()};
    for (const float rate : rates) {
        const PhaseStep step(rate, 48000.0f);
        double fast = 0.0;
        double plain = 0.0;
        for (int n = 0; n < 20000; ++n) {
            fast = step.next(fast);
            plain = plain_next(plain, rate, 48000.0f);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
                << rate << " at " << n;
        }
    }
    // Phases just below the wrap and just above 0, against a tiny step down.
    const PhaseStep down(-1e-30f, 48000.0f);
    // From 1e-300, a step of about -2e-35 goes negative, and adding 1 rounds to exactly 1, which
    // next returns as 0.
    for (const double phase : {0.0, 1e-300, std::nextafter(1.0, 0.0), 0.5}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(down.next(phase)),
                  std::bit_cast<std::uint64_t>(plain_next(phase, -1e-30f, 48000.0f)))
            << phase;
    }
}

} // namespace
} // namespace kelvar_dsp::dsp
