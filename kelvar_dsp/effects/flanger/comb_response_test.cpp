#include "kelvar_dsp/effects/flanger/comb_response.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_dsp::effects {
namespace {

constexpr float kRate = 48000.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kRampStep = 1.0f / 4096.0f;

// A flanger whose sweep stands still: at rate 0 the phase stays 0, so the
// left side reads at the base delay and the right side, a quarter cycle
// ahead (90 degrees) or behind (270), at the base plus or minus the depth.
FlangerSettings held_sweep(float delay_ms, float depth_ms, float phase_deg) {
    return {.rate_hz = 0.0f,
            .depth_ms = depth_ms,
            .delay_ms = delay_ms,
            .feedback = 0.0f,
            .mix = 1.0f,
            .phase_deg = phase_deg,
            .damp_hz = 20000.0f,
            .shape = 0};
}

// A ramp through the running flanger comes back D samples late: the echo
// delay of each side is where the picture puts its comb.
TEST(FlangerCombResponse, EchoDelayIsWhereTheRunningFlangerEchoes) {
    struct Case {
        float delay_ms;
        float depth_ms;
        float phase_deg;
        float sweep_right;
    };
    const Case cases[] = {
        {3.0f, 2.0f, 90.0f, 1.0f},   // 144 + 1 and 240 + 1 samples
        {3.0f, 2.0f, 270.0f, -1.0f}, // 48 + 1 on the right
        {1.0f, 7.0f, 90.0f, 1.0f},   // below one sample reads one: 2 samples
        {kNaN, 2.0f, 90.0f, 1.0f},   // a NaN delay reads one sample
        {100.0f, 0.0f, 90.0f, 1.0f}, // past the line: its longest read
    };
    for (const Case& c : cases) {
        Flanger flanger(kRate);
        const FlangerSettings settings = held_sweep(c.delay_ms, c.depth_ms, c.phase_deg);
        const float left = flanger_echo_delay(c.delay_ms, c.depth_ms, 0.0f, kRate);
        const float right = flanger_echo_delay(c.delay_ms, c.depth_ms, c.sweep_right, kRate);
        for (int n = 0; n < 3000; ++n) {
            const float x = static_cast<float>(n + 1) * kRampStep;
            const StereoSample out = flanger.process({x, x}, settings);
            if (n < 2000) {
                continue;
            }
            ASSERT_NEAR(static_cast<float>(n + 1) - out.left / kRampStep, left, 0.01f)
                << c.delay_ms << " ms";
            ASSERT_NEAR(static_cast<float>(n + 1) - out.right / kRampStep, right, 0.01f)
                << c.delay_ms << " ms";
        }
    }
    EXPECT_EQ(flanger_echo_delay(3.0f, 2.0f, 0.0f, kRate), 145.0f);
    EXPECT_EQ(flanger_echo_delay(3.0f, 2.0f, 1.0f, kRate), 241.0f);
    EXPECT_EQ(flanger_echo_delay(1.0f, 7.0f, -1.0f, kRate), 2.0f);
}

// The amplitude of the running flanger's steady output on a sine, over a
// whole number of periods, against |H| at that frequency.
float measured_gain(const FlangerSettings& settings, float frequency_hz) {
    Flanger flanger(kRate);
    constexpr int kSettle = 48000;
    constexpr int kMeasure = 4800; // 0.1 s: whole periods of every multiple of 10 Hz
    double in_phase = 0.0;
    double quadrature = 0.0;
    for (int n = 0; n < kSettle + kMeasure; ++n) {
        const double angle = 2.0 * std::numbers::pi * frequency_hz * n / kRate;
        const auto x = static_cast<float>(0.5 * std::sin(angle));
        const float y = flanger.process({x, x}, settings).left;
        if (n >= kSettle) {
            in_phase += y * std::sin(angle);
            quadrature += y * std::cos(angle);
        }
    }
    return static_cast<float>(2.0 * std::hypot(in_phase, quadrature) / kMeasure / 0.5);
}

TEST(FlangerCombResponse, MatchesTheRunningFlangerOnSines) {
    struct Case {
        float feedback;
        float mix;
        float damp_hz;
    };
    const Case cases[] = {
        {0.7f, 0.5f, 20000.0f},
        {-0.9f, 1.0f, 20000.0f},
        {0.9f, 0.7f, 2000.0f},
        {0.5f, 0.0f, 20000.0f},
    };
    for (const Case& c : cases) {
        FlangerSettings settings = held_sweep(3.0f, 2.0f, 0.0f);
        settings.feedback = c.feedback;
        settings.mix = c.mix;
        settings.damp_hz = c.damp_hz;
        const float delay = flanger_echo_delay(3.0f, 2.0f, 0.0f, kRate);
        for (const float f : {100.0f, 170.0f, 330.0f, 1000.0f, 5010.0f}) {
            const float expected =
                flanger_comb_response(delay, c.feedback, c.mix, c.damp_hz, f, kRate);
            EXPECT_NEAR(measured_gain(settings, f), expected, 2e-3f * std::max(expected, 1.0f))
                << "feedback " << c.feedback << " mix " << c.mix << " damp " << c.damp_hz << " at "
                << f << " Hz";
        }
    }
}

TEST(FlangerCombResponse, NotchesAndPeaksOfAPlainComb) {
    // D = 145: with no damping the peaks sit at multiples of 48000 / 145 Hz
    // (1 / (1 - g)) and the dips halfway between (1 / (1 + g)).
    const float spacing = kRate / 145.0f;
    EXPECT_NEAR(flanger_comb_response(145.0f, 0.5f, 1.0f, 20000.0f, 3.0f * spacing, kRate), 2.0f,
                1e-4f);
    EXPECT_NEAR(flanger_comb_response(145.0f, 0.5f, 1.0f, 20000.0f, 3.5f * spacing, kRate),
                2.0f / 3.0f, 1e-4f);
    // Mix 0 is the dry signal; settings the slot would not take count as it does.
    EXPECT_EQ(flanger_comb_response(145.0f, 0.9f, 0.0f, 500.0f, 1234.0f, kRate), 1.0f);
    EXPECT_EQ(flanger_comb_response(145.0f, 0.9f, kNaN, 500.0f, 1234.0f, kRate), 1.0f);
    EXPECT_NEAR(flanger_comb_response(145.0f, kNaN, 1.0f, 20000.0f, 1234.0f, kRate), 1.0f, 1e-6f);
    EXPECT_EQ(flanger_comb_response(145.0f, 0.5f, 1.0f, kNaN, 3.0f * spacing, kRate),
              flanger_comb_response(145.0f, 0.5f, 1.0f, 20000.0f, 3.0f * spacing, kRate));
}

} // namespace
} // namespace kelvar_dsp::effects
