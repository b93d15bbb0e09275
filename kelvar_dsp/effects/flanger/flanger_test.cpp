/*
 * Checks the running flanger from outside. Ramps read back as delays show each side's sweep, an
 * impulse shows the loop's echoes and where the damping acts, and the flanger_tone signal drives
 * the bound, clear and hostile-setting cases. Each test builds a fresh Flanger and calls process
 * one sample at a time, so every check here goes through the single-sample path. The last test
 * fingerprints the bits of a long run over flanger_stretches, once per angle kernel the CPU runs.
 */
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/effects/lfo.hpp"
#include "kelvar_dsp/testing/block_steps.hpp"
#include "kelvar_dsp/testing/effects/flanger_stretches.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using testing::flanger_plain_sweep;
using testing::flanger_stretch_input;
using testing::flanger_stretches;
using testing::flanger_tone;
using testing::FlangerStretch;

constexpr float kRate = 48000.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// This is a power of two, so dividing an output by it adds no rounding.
constexpr float kRampStep = 1.0f / 1024.0f;

// The flanger reads before it writes, so with no feedback a ramp input comes
// back (n - 1 - d) steps lower: the output tells the delay of each side.
TEST(Flanger, EachSideSweepsItsDelayWithTheShapeAndPhaseOffset) {
    struct Case {
        std::uint8_t shape;
        float phase_deg;
    };
    // Shape 2 counts as sine, as any shape but 1 does. The offsets put the right side ahead by 0,
    // a half, a quarter and an eighth of a cycle.
    const Case cases[] = {{0, 0.0f}, {0, 180.0f}, {1, 90.0f}, {2, 45.0f}};
    for (const Case& c : cases) {
        FlangerSettings settings = flanger_plain_sweep();
        settings.shape = c.shape;
        settings.phase_deg = c.phase_deg;
        Flanger flanger(kRate);
        const float base = settings.delay_ms * kRate / 1000.0f;
        const float depth = settings.depth_ms * kRate / 1000.0f;
        // The reference sweep picks its shape the way derive does: triangle only for shape 1.
        const auto sweep = [&](double x) { return c.shape == 1 ? lfo_triangle(x) : lfo_sine(x); };
        double phase = 0.0;
        for (int n = 0; n < 30000; ++n) {
            const StereoSample out = flanger.process({n * kRampStep, n * kRampStep}, settings);
            // The flanger steps its phase before it reads, so stepping here, after the call, gives
            // the phase that sample n used.
            phase = advance_lfo_phase(phase, settings.rate_hz, kRate);
            // Early outputs read from before the ramp began, where the line still holds zeros.
            if (n < 1000) {
                continue;
            }
            // The delay is held at one sample or more, as the flanger holds its delays.
            const float left = std::max(base + sweep(phase) * depth, 1.0f);
            const float right = std::max(base + sweep(phase + c.phase_deg / 360.0) * depth, 1.0f);
            ASSERT_NEAR(n - 1 - out.left / kRampStep, left, 0.02f) << int(c.shape) << " " << n;
            ASSERT_NEAR(n - 1 - out.right / kRampStep, right, 0.02f) << int(c.shape) << " " << n;
        }
    }
}

TEST(Flanger, ShapeChangesTakeEffectAtOnce) {
    FlangerSettings sine = flanger_plain_sweep();
    FlangerSettings triangle = sine;
    triangle.shape = 1;
    Flanger flanger(kRate);
    const float base = sine.delay_ms * kRate / 1000.0f;
    const float depth = sine.depth_ms * kRate / 1000.0f;
    double phase = 0.0;
    for (int n = 0; n < 6000; ++n) {
        // Only the shape differs after sample 3000. The phase carries on, so the triangle takes
        // over at the sine's point in the cycle without restarting.
        const bool late = n >= 3000;
        // The right input is silent; only the left side is checked.
        const StereoSample out = flanger.process({n * kRampStep, 0.0f}, late ? triangle : sine);
        phase = advance_lfo_phase(phase, sine.rate_hz, kRate);
        if (n >= 1000) {
            const float expected = base + (late ? lfo_triangle(phase) : lfo_sine(phase)) * depth;
            ASSERT_NEAR(n - 1 - out.left / kRampStep, expected, 0.02f) << n;
        }
    }
}

// A still sweep of 120 samples (2.5 ms): an impulse returns every 121
// samples, each time times the feedback.
std::vector<float> echoes(float damp_hz, int count) {
    FlangerSettings settings = flanger_plain_sweep();
    // Rate 0 and depth 0 hold the delay at exactly 2.5 x 48000 / 1000 = 120 samples.
    settings.rate_hz = 0.0f;
    settings.depth_ms = 0.0f;
    settings.delay_ms = 2.5f;
    settings.feedback = 0.5f;
    settings.damp_hz = damp_hz;
    Flanger flanger(kRate);
    std::vector<float> out;
    for (int n = 0; n < count; ++n) {
        // One unit impulse on the left at sample 0, so every later output is an echo.
        out.push_back(flanger.process({n == 0 ? 1.0f : 0.0f, 0.0f}, settings).left);
    }
    return out;
}

TEST(Flanger, DampingActsOnlyInsideTheLoop) {
    const auto open = echoes(20000.0f, 400);
    // The delay is a whole number of samples and the feedback is 0.5, so each echo is exactly half
    // the one before.
    EXPECT_EQ(open[121], 1.0f);
    EXPECT_EQ(open[242], 0.5f);
    EXPECT_EQ(open[363], 0.25f);

    // The first echo has not been round the loop yet and comes out whole;
    // the second went through the damping once and is smeared and lower.
    const auto damped = echoes(1000.0f, 400);
    // The output takes the delayed signal before the damping, so the first echo still arrives
    // whole.
    EXPECT_EQ(damped[121], 1.0f);
    // The second echo passed the 1000 Hz lowpass once, which spreads the impulse over the samples
    // after it.
    EXPECT_LT(damped[242], 0.1f);
    EXPECT_GT(damped[243], 0.0f);
}

TEST(Flanger, AGrowingLoopIsHeldAtThirtyTwo) {
    // A feedback above 1 (no knob reaches it) would grow without end.
    FlangerSettings settings = flanger_plain_sweep();
    // With feedback 4 the loop grows on each round, so only the clamp on the written value stops
    // it.
    settings.feedback = 4.0f;
    Flanger flanger(kRate);
    float largest = 0.0f;
    // One second of the tone, long enough for the loop to reach the clamp.
    for (int n = 0; n < 48000; ++n) {
        const StereoSample out = flanger.process({flanger_tone(n), flanger_tone(n)}, settings);
        ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << n;
        largest = std::max({largest, std::abs(out.left), std::abs(out.right)});
    }
    // Interpolating between held samples may overshoot the bound slightly.
    EXPECT_GT(largest, 30.0f);
    EXPECT_LT(largest, 32.0f * 1.3f);
}

TEST(Flanger, ClearStartsOverFromSilence) {
    FlangerSettings settings = flanger_plain_sweep();
    // The feedback and damping leave energy in both the lines and the lowpass state, so clear has
    // both to reset.
    settings.feedback = 0.7f;
    settings.damp_hz = 3000.0f;
    Flanger flanger(kRate);
    for (int n = 0; n < 3000; ++n) {
        flanger.process({flanger_tone(n), flanger_tone(n)}, settings);
    }
    // Clear keeps the cached derived settings. With the same settings, the cleared flanger and the
    // fresh one must agree bit for bit.
    flanger.clear();
    Flanger fresh(kRate);
    for (int n = 0; n < 3000; ++n) {
        const StereoSample cleared = flanger.process({flanger_tone(n), -flanger_tone(n)}, settings);
        const StereoSample expected = fresh.process({flanger_tone(n), -flanger_tone(n)}, settings);
        ASSERT_EQ(cleared.left, expected.left) << n;
        ASSERT_EQ(cleared.right, expected.right) << n;
    }
}

TEST(Flanger, HostileSettingsKeepTheOutputFiniteAndRecover) {
    struct Case {
        const char* name;
        void (*spoil)(FlangerSettings&);
    };
    const Case cases[] = {
        {"rate NaN", [](FlangerSettings& s) { s.rate_hz = kNaN; }},
        {"rate +inf", [](FlangerSettings& s) { s.rate_hz = kInfinity; }},
        {"rate huge", [](FlangerSettings& s) { s.rate_hz = 3.0e38f; }},
        {"depth NaN", [](FlangerSettings& s) { s.depth_ms = kNaN; }},
        {"depth +inf", [](FlangerSettings& s) { s.depth_ms = kInfinity; }},
        {"depth -inf", [](FlangerSettings& s) { s.depth_ms = -kInfinity; }},
        {"delay NaN", [](FlangerSettings& s) { s.delay_ms = kNaN; }},
        {"delay +inf", [](FlangerSettings& s) { s.delay_ms = kInfinity; }},
        {"delay huge", [](FlangerSettings& s) { s.delay_ms = 1.0e30f; }},
        {"delay negative", [](FlangerSettings& s) { s.delay_ms = -50.0f; }},
        {"feedback NaN", [](FlangerSettings& s) { s.feedback = kNaN; }},
        {"feedback +inf", [](FlangerSettings& s) { s.feedback = kInfinity; }},
        {"feedback -1e30", [](FlangerSettings& s) { s.feedback = -1.0e30f; }},
        {"mix NaN", [](FlangerSettings& s) { s.mix = kNaN; }},
        {"mix -inf", [](FlangerSettings& s) { s.mix = -kInfinity; }},
        {"phase NaN", [](FlangerSettings& s) { s.phase_deg = kNaN; }},
        {"phase +inf", [](FlangerSettings& s) { s.phase_deg = kInfinity; }},
        {"damp NaN", [](FlangerSettings& s) { s.damp_hz = kNaN; }},
        {"damp -inf", [](FlangerSettings& s) { s.damp_hz = -kInfinity; }},
        {"damp 0", [](FlangerSettings& s) { s.damp_hz = 0.0f; }},
        {"shape 255", [](FlangerSettings& s) { s.shape = 255; }},
    };
    FlangerSettings sane = flanger_plain_sweep();
    sane.feedback = 0.8f;
    sane.damp_hz = 6000.0f;
    sane.phase_deg = 120.0f;
    // Each case runs on a new flanger: sane settings first, then the spoiled ones for samples 2000
    // to 5999, then sane settings again.
    for (const Case& c : cases) {
        FlangerSettings hostile = sane;
        c.spoil(hostile);
        Flanger flanger(kRate);
        double recovered_energy = 0.0;
        for (int n = 0; n < 12000; ++n) {
            const StereoSample out = flanger.process({flanger_tone(n), flanger_tone(n)},
                                                     n >= 2000 && n < 6000 ? hostile : sane);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right))
                << c.name << " at " << n;
            // The output stays within the write clamp's bound plus the same interpolation margin
            // as the growing-loop test.
            ASSERT_LE(std::max(std::abs(out.left), std::abs(out.right)), 32.0f * 1.3f)
                << c.name << " at " << n;
            if (n >= 9000) {
                recovered_energy += out.left * out.left + out.right * out.right;
            }
        }
        // This is the mean energy per sample over the last 3000 samples. It must be high enough to
        // show the sound came back, and low enough to show the loop has not run away.
        EXPECT_GT(recovered_energy / 3000.0, 0.05) << c.name;
        EXPECT_LT(recovered_energy / 3000.0, 10.0) << c.name;
    }
    for (const float rate : {kNaN, 0.0f, -1.0f, kInfinity}) {
        // Sample rates the flanger cannot use fall back to 44100 Hz.
        EXPECT_EQ(Flanger(rate).sample_rate(), 44100.0f) << rate;
    }
    // Tiny positive sample rates must still give finite output.
    for (const float rate : {1.0f, 1.0e-30f}) {
        Flanger flanger(rate);
        for (int n = 0; n < 100; ++n) {
            const StereoSample out = flanger.process({flanger_tone(n), flanger_tone(n)}, sane);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << rate << " " << n;
        }
    }
}

// The output's bits over every stretch, fingerprinted. The value was taken
// from the plain one-sample-at-a-time computation; any faster form of the
// step must give the same bits.
TEST(Flanger, KeepsTheBitsOfThePlainComputation) {
    // Every kernel the CPU runs must reach the same fingerprint, so the kernels agree with each
    // other bit for bit.
    for (const AngleKernel kernel : {AngleKernel::Plain, AngleKernel::Avx2}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        Flanger flanger(kRate, kernel);
        std::vector<StereoSample> out;
        int n = 0;
        for (const FlangerStretch& stretch : flanger_stretches()) {
            for (int i = 0; i < stretch.samples; ++i, ++n) {
                out.push_back(flanger.process(flanger_stretch_input(n, stretch.input_gain),
                                              stretch.settings));
            }
        }
        // Any change in the order or form of the step's arithmetic changes this value.
        EXPECT_EQ(dsp::testing::fingerprint(out), 0x85af092147d154b9ull);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
