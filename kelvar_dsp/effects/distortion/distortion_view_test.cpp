/*
 * Checks each curve of the distortion view against values worked out from closed forms at 48000
 * Hz. Every test runs a table of cases through one function, compares within a tolerance (1e-6, or
 * 2e-6 for the tone response) and prints the case's inputs on failure. The tables also cover
 * settings outside their range: a drive below 1, a cutoff below 20 Hz and a tone beyond 1.
 */
#include "kelvar_dsp/effects/distortion/distortion_view.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_dsp::effects::distortion {
namespace {

// The view's rate; expected values worked out independently from the
// closed forms at this rate.
constexpr float kViewRate_hz = 48000.0f;

// The function subtracts shape(bias), so x = 0 gives 0 at any bias; for example Soft at drive 2,
// bias 0.2 and x 0.3 gives tanh(0.8) - tanh(0.2).
TEST(DistortionView, TransferIsTheOffsetFreeStaticCurve) {
    struct Case {
        DistShape shape;
        float drive;
        float bias;
        float x;
        float expected;
    };
    const Case cases[] = {
        {DistShape::Soft, 1.0f, 0.0f, 0.5f, 0.46211716f},  // tanh 0.5
        {DistShape::Soft, 0.25f, 0.0f, 0.5f, 0.46211716f}, // drive below 1 acts as 1
        {DistShape::Soft, 2.0f, 0.2f, 0.3f, 0.46666145f},  // tanh 0.8 - tanh 0.2
        {DistShape::Hard, 4.0f, 0.5f, 0.25f, 0.5f},        // clip(1.5) - 0.5
        {DistShape::Hard, 4.0f, 0.5f, -1.0f, -1.5f},       // clip(-3.5) - 0.5
        {DistShape::Fold, 20.0f, 0.0f, 0.1f, 0.95105652f}, // sin(pi/2 x 0.8): drive 8
        {DistShape::Soft, 3.0f, 0.4f, 0.0f, 0.0f},         // silence stays silent
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(distortion_transfer(c.shape, c.drive, c.bias, c.x), c.expected, 1e-6f)
            << static_cast<int>(c.shape) << " " << c.drive << " " << c.bias << " " << c.x;
    }
}

// At the crossover itself q = 1, so each band is 0.5; an octave above, the warped ratio to the
// fourth power is about 16, so low = 1/(1 + 16) is about 0.059.
TEST(DistortionView, CrossoverBandsAreTheLinkwitzRileyMagnitudes) {
    struct Case {
        float crossover_hz;
        float frequency_hz;
        double low;
        double high;
    };
    const Case cases[] = {
        {150.0f, 150.0f, 0.5, 0.5},
        {150.0f, 300.0f, 0.05880218634208049, 0.9411978136579195},
        {500.0f, 100.0f, 0.9984047412289749, 0.0015952587710250164},
        {60.0f, 10000.0f, 6.860038917141163e-10, 0.9999999993139961},
    };
    for (const Case& c : cases) {
        const CrossoverBands bands =
            crossover_response(c.crossover_hz, c.frequency_hz, kViewRate_hz);
        EXPECT_NEAR(bands.low, c.low, 1e-6) << c.crossover_hz << " " << c.frequency_hz;
        EXPECT_NEAR(bands.high, c.high, 1e-6) << c.crossover_hz << " " << c.frequency_hz;
    }
}

// At the cutoff q = 1, so the power is 0.5 and the magnitude sqrt(0.5); a 10 Hz cutoff gives the
// same result because the corner is floored at 20 Hz.
TEST(DistortionView, LowCutIsAButterworthHighpassFromTwentyHertz) {
    struct Case {
        float cutoff_hz;
        float frequency_hz;
        double magnitude;
        double power;
    };
    const Case cases[] = {
        {20.0f, 20.0f, 0.7071067811865476, 0.5},
        {10.0f, 20.0f, 0.7071067811865476, 0.5}, // below 20 Hz acts as 20 Hz
        {100.0f, 50.0f, 0.242530735862582, 0.058821157838045514},
        {800.0f, 2000.0f, 0.9876760463126542, 0.9755039724597961},
    };
    for (const Case& c : cases) {
        const MagnitudeAndPower r = low_cut_response(c.cutoff_hz, c.frequency_hz, kViewRate_hz);
        EXPECT_NEAR(r.magnitude, c.magnitude, 1e-6) << c.cutoff_hz << " " << c.frequency_hz;
        EXPECT_NEAR(r.power, c.power, 1e-6) << c.cutoff_hz << " " << c.frequency_hz;
    }
}

// Tone 0 at 1 kHz is the one-pole lowpass alone, about 0.708 at its own corner. A 12 dB shelf at
// 20 kHz gives about 3.98, which is close to 10^(12/20).
TEST(DistortionView, ToneResponseIsTheToneBlendTimesThePresenceShelf) {
    struct Case {
        float tone;
        float presence_db;
        float frequency_hz;
        double expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1000.0f, 1.0},
        {0.0f, 0.0f, 1000.0f, 0.7076114484561195}, // the 1 kHz one-pole alone
        {0.0f, 0.0f, 100.0f, 0.9950442885045333},
        {0.5f, 6.0f, 5000.0f, 1.0275752544200278},
        {1.0f, 12.0f, 20000.0f, 3.981011741050122},
        {0.25f, -12.0f, 3000.0f, 0.2115330633721049},
        {1.5f, 0.0f, 1000.0f, 1.0}, // tone beyond 1 acts as 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(distortion_tone_response(c.tone, c.presence_db, c.frequency_hz, kViewRate_hz),
                    c.expected, 2e-6)
            << c.tone << " " << c.presence_db << " " << c.frequency_hz;
    }
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
