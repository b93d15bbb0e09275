/*
 * Checks the delay's loop filter coefficients, the combined magnitude of both loop filters and the
 * one-pole lowpass magnitude at 48 kHz against tabled values. Each test runs its table through the
 * function and prints the case's inputs on a mismatch.
 */
#include "kelvar_dsp/effects/delay/feedback_filter.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects {
namespace {

constexpr float kRate = 48000.0f;
// A NaN corner must switch its filter off, giving high cut 1 and low cut 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Expected values worked out in double precision from
// c = 1 - exp(-2 pi clamp(f, 10, 0.45 fs) / fs) and the one-pole transfer
// c / (1 - (1 - c) e^-jw).
TEST(FeedbackFilterCoefs, SwitchOffAtTheEndsOfTheirRanges) {
    struct Case {
        float low_cut_hz;
        float high_cut_hz;
        float high_cut;
        float low_cut;
    };
    // The corners sit exactly at the off bounds (20, 20000), just inside them (21, 19999), beyond
    // them (5, 30000), crossed (2000 over 500) and NaN; crossed corners are still computed one by
    // one.
    const Case cases[] = {
        {20.0f, 20000.0f, 1.0f, 0.0f},
        {100.0f, 5000.0f, 0.4802973560f, 0.0130046683f},
        {21.0f, 19999.0f, 0.9270413895f, 0.0027451188f},
        {2000.0f, 500.0f, 0.0633539788f, 0.2303345875f},
        {5.0f, 30000.0f, 1.0f, 0.0f},
        {1000.0f, 25000.0f, 1.0f, 0.1226942309f},
        {kNaN, kNaN, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const FeedbackFilterCoefs coefs = feedback_filter_coefs(c.low_cut_hz, c.high_cut_hz, kRate);
        EXPECT_NEAR(coefs.high_cut, c.high_cut, 1e-6f) << c.low_cut_hz << " " << c.high_cut_hz;
        EXPECT_NEAR(coefs.low_cut, c.low_cut, 1e-6f) << c.low_cut_hz << " " << c.high_cut_hz;
    }
}

TEST(FeedbackFilterResponse, IsTheMagnitudeOfBothLoopFilters) {
    struct Case {
        float low_cut_hz;
        float high_cut_hz;
        float frequency_hz;
        float expected;
    };
    // At 0 Hz the low cut's highpass is 1 - LP(low cut) = 1 - 1, so the response is 0; with both
    // cuts off (20, 20000) it is 1 at any frequency.
    const Case cases[] = {
        {100.0f, 5000.0f, 0.0f, 0.0f},
        {100.0f, 5000.0f, 100.0f, 0.7023533280f},
        {100.0f, 5000.0f, 1000.0f, 0.9700199422f},
        {100.0f, 5000.0f, 5000.0f, 0.7147694450f},
        {100.0f, 5000.0f, 20000.0f, 0.3238945730f},
        {20.0f, 20000.0f, 0.0f, 1.0f},
        {20.0f, 20000.0f, 3000.0f, 1.0f},
        {20.0f, 2000.0f, 2000.0f, 0.7091232326f},
        {500.0f, 20000.0f, 500.0f, 0.6842191401f},
    };
    for (const Case& c : cases) {
        const FeedbackFilterCoefs coefs = feedback_filter_coefs(c.low_cut_hz, c.high_cut_hz, kRate);
        EXPECT_NEAR(feedback_filter_response(coefs, c.frequency_hz, kRate), c.expected, 2e-6f)
            << c.low_cut_hz << " " << c.high_cut_hz << " at " << c.frequency_hz;
    }
}

TEST(OnePoleLowpassResponse, FallsThreeDecibelsNearItsCorner) {
    struct Case {
        float cutoff_hz;
        float frequency_hz;
        float expected;
    };
    const Case cases[] = {
        {1000.0f, 0.0f, 1.0f},
        {1000.0f, 1000.0f, 0.7076114376f},
        {1000.0f, 10000.0f, 0.1069725519f},
        {5.0f, 10.0f, 0.7071068317f},        // held at 10 Hz
        {30000.0f, 21600.0f, 0.8905825768f}, // held at 0.45 fs
        {300.0f, 24000.0f, 0.0196324312f},
    };
    // The corner is clamped to 10 Hz .. 0.45 fs before the magnitude is taken.
    for (const Case& c : cases) {
        EXPECT_NEAR(one_pole_lowpass_response(c.cutoff_hz, c.frequency_hz, kRate), c.expected,
                    2e-6f)
            << c.cutoff_hz << " at " << c.frequency_hz;
    }
}

} // namespace
} // namespace kelvar_dsp::effects
