/*
 * Tests the chorus against reference runs. A slow ramp input turns each output into the delay it
 * was read at. Choruses run side by side on the same input show what a change of voice count,
 * shape or tone must blend between. One helper drives a chorus one sample at a time with settings
 * chosen per sample, and another measures the steepest step between samples as a click measure.
 * Further cases cover drift, clear, bad settings and inputs, odd sample rates, and a bit
 * fingerprint that every angle kernel the CPU runs must reproduce.
 */
#include "kelvar_dsp/effects/chorus/chorus.hpp"
#include "kelvar_dsp/effects/lfo.hpp"
#include "kelvar_dsp/testing/block_steps.hpp"
#include "kelvar_dsp/testing/effects/chorus_stretches.hpp"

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

using testing::chorus_full_wet;
using testing::chorus_stretches;
using testing::chorus_tones;
using testing::ChorusStretch;

constexpr float kRate = 48000.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Samples of 10 ms at the test rate: the line input's fade-in.
constexpr int kFadeIn = 480;
// From here on the lines only hold input written at full gain.
constexpr int kSettled = 2000;

// A slow ramp on both sides: a read d samples back returns (n - d) / 1024,
// so the output tells the delay each voice read at.
constexpr float kRampStep = 1.0f / 1024.0f;
StereoSample ramp(int n) {
    return {n * kRampStep, n * kRampStep};
}

// Feeds input(n) and settings_at(n) for n from start to start + count - 1, so settings can change
// at any sample. A nonzero start lets a chorus built later see the same absolute input as one
// built earlier.
template <typename Settings>
std::vector<StereoSample> run(Chorus& chorus, int count, Settings settings_at,
                              StereoSample (*input)(int) = chorus_tones, int start = 0) {
    std::vector<StereoSample> out;
    out.reserve(count);
    for (int n = start; n < start + count; ++n) {
        const StereoSample in = input(n);
        out.push_back(chorus.process(in, settings_at(n)));
    }
    return out;
}

// The largest jump between neighbouring samples on either side over [from, to), used to detect
// clicks. It starts at 1 at the earliest, so out[n - 1] always exists.
float largest_step(const std::vector<StereoSample>& out, int from, int to) {
    float largest = 0.0f;
    for (int n = std::max(from, 1); n < to; ++n) {
        largest = std::max({largest, std::abs(out[n].left - out[n - 1].left),
                            std::abs(out[n].right - out[n - 1].right)});
    }
    return largest;
}

TEST(Chorus, OneVoiceReadsBothLinesAtTheSweptDelay) {
    // Voices 0 plays as 1; spread has no effect on one voice. The depth row
    // with 15 ms over a 1 ms delay is held so no read comes closer than one
    // sample: D = 48, depth = D - 1.
    struct Case {
        std::uint8_t voices;
        std::uint8_t shape;
        float delay_ms;
        float depth_ms;
        float spread;
        float expected_depth_samples;
    };
    // 192 is 4 ms at 48 samples per millisecond. The last row's 1 ms delay is D = 48 samples, so
    // the depth is held to 47.
    const Case cases[] = {
        {1, 0, 12.0f, 4.0f, 1.0f, 192.0f},
        {0, 0, 12.0f, 4.0f, 0.0f, 192.0f},
        {1, 1, 12.0f, 4.0f, 0.5f, 192.0f},
        {1, 0, 1.0f, 15.0f, 1.0f, 47.0f},
    };
    for (const Case& c : cases) {
        Chorus chorus(kRate);
        ChorusSettings settings = chorus_full_wet();
        settings.rate_hz = 3.0f;
        settings.voices = c.voices;
        settings.shape = c.shape;
        settings.delay_ms = c.delay_ms;
        settings.depth_ms = c.depth_ms;
        settings.spread = c.spread;
        const auto out = run(
            chorus, 20000, [&](int) { return settings; }, ramp);
        // Base delay in samples: 12 ms gives 576.
        const float base = c.delay_ms * kRate / 1000.0f;
        double phase = 0.0;
        for (int n = 0; n < 20000; ++n) {
            // The reference phase is stepped before sample n is checked, so sample n is expected
            // at the phase after n + 1 steps.
            phase = advance_lfo_phase(phase, settings.rate_hz, kRate);
            // Earlier samples still hold input from the fade-in, so the ramp would not map back to
            // the delay.
            if (n < kSettled) {
                continue;
            }
            const float sweep = c.shape == 0 ? lfo_sine(phase) : lfo_triangle(phase);
            const float expected = base + sweep * c.expected_depth_samples;
            // A read d samples back returns (n - d) / 1024, so n - out / kRampStep recovers d.
            ASSERT_NEAR(n - out[n].left / kRampStep, expected, 0.02f) << n;
            // One voice reads both lines at the same sweep, and the ramp is equal on both sides,
            // so the two outputs must match bit for bit.
            ASSERT_EQ(out[n].left, out[n].right) << n;
        }
    }
}

// Three choruses hear the same input: two keep 2 and 4 voices, the third
// changes from 2 to 4 voices. The lines, sweep and drift do not depend on
// the count, so the third must be the first cross-fading into the second.
TEST(Chorus, VoiceCountChangesCrossFadeOverTenMilliseconds) {
    ChorusSettings two = chorus_full_wet();
    // Drift is on so that the test also shows the drift does not depend on the voice count.
    two.drift = 0.6f;
    ChorusSettings four = two;
    four.voices = 4;
    constexpr int kSwitch = 4000;
    constexpr int kLength = 6000;
    Chorus chorus_two(kRate);
    Chorus chorus_four(kRate);
    Chorus changing(kRate);
    const auto out_two = run(chorus_two, kLength, [&](int) { return two; });
    const auto out_four = run(chorus_four, kLength, [&](int) { return four; });
    const auto out = run(changing, kLength, [&](int n) { return n < kSwitch ? two : four; });

    for (int n = 0; n < kLength; ++n) {
        // The fade is already 1/480 at the switch sample and reaches 1 at n = kSwitch + 479, for
        // example 0.5 at n = 4239.
        const float fade = std::clamp((n - kSwitch + 1) / static_cast<float>(kFadeIn), 0.0f, 1.0f);
        const float left = out_two[n].left + (out_four[n].left - out_two[n].left) * fade;
        const float right = out_two[n].right + (out_four[n].right - out_two[n].right) * fade;
        ASSERT_NEAR(out[n].left, left, 2e-5f) << n;
        ASSERT_NEAR(out[n].right, right, 2e-5f) << n;
    }
    // No click: the steepest step across the change is no steeper than the
    // steady choruses' own.
    const float steady = std::max(largest_step(out_two, kSwitch - 500, kSwitch + 1000),
                                  largest_step(out_four, kSwitch - 500, kSwitch + 1000));
    // A 5% margin over the steady choruses' own steepest step.
    EXPECT_LE(largest_step(out, kSwitch - 500, kSwitch + 1000), steady * 1.05f);
}

TEST(Chorus, ACountChangeDuringAFadeWaitsForItToEnd) {
    ChorusSettings two = chorus_full_wet();
    ChorusSettings four = two;
    four.voices = 4;
    constexpr int kSwitch = 4000;
    // 4240: the count goes back to two while the first fade is only half done.
    constexpr int kBack = kSwitch + kFadeIn / 2; // 5 ms later
    Chorus once(kRate);
    Chorus twice(kRate);
    Chorus reference_two(kRate);
    const auto out_once = run(once, 7000, [&](int n) { return n < kSwitch ? two : four; });
    const auto out_twice =
        run(twice, 7000, [&](int n) { return n < kSwitch || n >= kBack ? two : four; });
    const auto out_two = run(reference_two, 7000, [&](int) { return two; });

    // The first fade runs its full 10 ms as if nothing had changed ...
    for (int n = 0; n < kSwitch + kFadeIn - 1; ++n) {
        ASSERT_EQ(out_twice[n].left, out_once[n].left) << n;
    }
    // ... then it fades back to two voices, which it reaches 10 ms later.
    EXPECT_NE(out_twice[kSwitch + kFadeIn + 200].left, out_two[kSwitch + kFadeIn + 200].left);
    // The fade back starts once the first has ended and takes another 480 samples. From kSwitch +
    // 962, with two samples to spare, the output must equal the steady two-voice chorus exactly.
    for (int n = kSwitch + 2 * kFadeIn + 2; n < 7000; ++n) {
        ASSERT_EQ(out_twice[n].left, out_two[n].left) << n;
        ASSERT_EQ(out_twice[n].right, out_two[n].right) << n;
    }
    EXPECT_LE(largest_step(out_twice, kSwitch - 500, 7000),
              1.05f * std::max(largest_step(out_two, kSwitch - 500, 7000),
                               largest_step(out_once, kSwitch - 500, 7000)));
}

TEST(Chorus, ShapeChangesBlendOverTwentyMilliseconds) {
    ChorusSettings sine = chorus_full_wet();
    sine.voices = 3;
    ChorusSettings triangle = sine;
    triangle.shape = 1;
    constexpr int kSwitch = 3000;
    // 20 ms at 48 kHz.
    constexpr int kBlend = 960;
    Chorus reference_sine(kRate);
    Chorus reference_triangle(kRate);
    Chorus changing(kRate);
    const auto out_sine = run(reference_sine, 6000, [&](int) { return sine; });
    const auto out_triangle = run(reference_triangle, 6000, [&](int) { return triangle; });
    const auto out = run(changing, 6000, [&](int n) { return n < kSwitch ? sine : triangle; });

    EXPECT_EQ(out[kSwitch - 1].left, out_sine[kSwitch - 1].left);
    const int halfway = kSwitch + kBlend / 2;
    // Halfway through the blend, the output differs from both pure shapes.
    EXPECT_NE(out[halfway].left, out_sine[halfway].left);
    EXPECT_NE(out[halfway].left, out_triangle[halfway].left);
    // After the blend, plus two samples, the output matches the triangle chorus bit for bit, so
    // the blend leaves the sweep phase where the reference has it.
    for (int n = kSwitch + kBlend + 2; n < 6000; ++n) {
        ASSERT_EQ(out[n].left, out_triangle[n].left) << n;
        ASSERT_EQ(out[n].right, out_triangle[n].right) << n;
    }
}

TEST(Chorus, ToneSwitchedOnStartsFromTheCurrentWetSignal) {
    ChorusSettings open = chorus_full_wet();
    ChorusSettings dark = open;
    dark.tone_hz = 1000.0f;
    constexpr int kSwitch = 3000;
    Chorus reference(kRate);
    Chorus toned(kRate);
    const auto out_open = run(reference, 4000, [&](int) { return open; });
    const auto out = run(toned, 4000, [&](int n) { return n < kSwitch ? open : dark; });
    // The bound is inclusive: even the sample at the switch must equal the untoned output, so the
    // filter starts from the wet signal rather than from zero.
    for (int n = 0; n <= kSwitch; ++n) {
        ASSERT_EQ(out[n].left, out_open[n].left) << n;
    }
    // Darker afterwards: the 1330 Hz partial is damped, so the signal moves less.
    EXPECT_LT(largest_step(out, kSwitch + 200, 4000),
              0.8f * largest_step(out_open, kSwitch + 200, 4000));
    // Across the switch, no step is steeper than the open chorus's own steps.
    EXPECT_LE(largest_step(out, kSwitch - 100, kSwitch + 100),
              largest_step(out_open, kSwitch - 100, kSwitch + 100));
}

// With the sweep still (rate 0) a one-voice chorus reads at D + drift, so a
// ramp input shows the drift offset sample by sample.
std::vector<float> drift_offsets(const std::vector<StereoSample>& out, int start, float base) {
    std::vector<float> offsets;
    for (int n = start; n < static_cast<int>(out.size()); ++n) {
        offsets.push_back(n - out[n].left / kRampStep - base);
    }
    return offsets;
}

TEST(Chorus, DriftStandsStillWhileItIsOff) {
    ChorusSettings still = chorus_full_wet();
    still.rate_hz = 0.0f;
    still.voices = 1;
    still.depth_ms = 0.0f;
    ChorusSettings drifting = still;
    drifting.drift = 1.0f;
    constexpr int kOn = 20000;
    constexpr int kLength = 50000;
    const float base = still.delay_ms * kRate / 1000.0f;

    Chorus late(kRate);
    Chorus early(kRate);
    const auto out_late = run(
        late, kLength, [&](int n) { return n < kOn ? still : drifting; }, ramp);
    // The early chorus starts at n = kOn with drift on from its first sample; start = kOn gives it
    // the same ramp values as the late one.
    const auto out_early = run(
        early, kLength - kOn, [&](int) { return drifting; }, ramp, kOn);

    const auto offsets_late = drift_offsets(out_late, 0, base);
    // While drift is 0, the offset stays within 0.02 samples of zero.
    for (int n = kSettled; n < kOn; ++n) {
        ASSERT_NEAR(offsets_late[n], 0.0f, 0.02f) << n;
    }
    // The late chorus draws the same offsets, from where the generators stood.
    bool moved = false;
    // k starts at kSettled because the early chorus also fades its line input in over its first
    // samples.
    for (int k = kSettled; k < kLength - kOn; ++k) {
        const float early_offset = kOn + k - out_early[k].left / kRampStep - base;
        ASSERT_NEAR(offsets_late[kOn + k], early_offset, 0.05f) << k;
        // Drift of up to 1.6 ms is 76.8 samples at 48 kHz, with 0.05 samples of slack.
        ASSERT_LE(std::abs(early_offset), 1.6f * kRate / 1000.0f + 0.05f);
        // At least one offset past a whole sample shows that the drift really wanders.
        moved = moved || std::abs(early_offset) > 1.0f;
    }
    EXPECT_TRUE(moved);
}

TEST(DriftGenerator, DrawsEveryIntervalAndGlidesThroughTwoSmoothers) {
    // Worked out by hand from the seed with shifts 13, 17, 5 and c = 0.5.
    DriftGenerator drift(0x9e3779b9u);
    // With interval 3, the third and sixth calls draw a target, so the first two return 0. At the
    // third call first = T/2 and second = T/4, so 0.15829677 gives a first target T of about
    // 0.6332. The smaller values after the sixth call follow the second target, which drift.target
    // reads back.
    const float expected[] = {0.0f,        0.0f,        0.15829677f, 0.31659353f,
                              0.43531611f, 0.29402122f, 0.12304568f};
    for (const float value : expected) {
        EXPECT_NEAR(drift.next(3, 0.5f), value, 1e-6f);
    }
    EXPECT_NEAR(drift.target, -0.24858603f, 1e-7f);
}

TEST(Chorus, ClearStartsOverFromSilence) {
    Chorus chorus(kRate);
    const ChorusSettings settings = chorus_full_wet();
    run(chorus, 5000, [&](int) { return settings; });
    // The chorus is cleared after 5000 samples, with its lines full, the drift moved and the phase
    // advanced.
    chorus.clear();
    Chorus fresh(kRate);
    // Both runs start at n = 0 with the same input, so exact equality means nothing left over from
    // before the clear reaches the output.
    const auto out_cleared = run(chorus, 3000, [&](int) { return settings; });
    const auto out_fresh = run(fresh, 3000, [&](int) { return settings; });
    for (int n = 0; n < 3000; ++n) {
        ASSERT_EQ(out_cleared[n].left, out_fresh[n].left) << n;
        ASSERT_EQ(out_cleared[n].right, out_fresh[n].right) << n;
    }
}

struct HostileCase {
    const char* name;
    void (*spoil)(ChorusSettings&);
};

TEST(Chorus, HostileSettingsKeepTheOutputFiniteAndRecover) {
    const HostileCase cases[] = {
        {"rate NaN", [](ChorusSettings& s) { s.rate_hz = kNaN; }},
        {"rate +inf", [](ChorusSettings& s) { s.rate_hz = kInfinity; }},
        {"rate huge", [](ChorusSettings& s) { s.rate_hz = 3.0e38f; }},
        {"rate negative", [](ChorusSettings& s) { s.rate_hz = -5.0f; }},
        {"depth NaN", [](ChorusSettings& s) { s.depth_ms = kNaN; }},
        {"depth +inf", [](ChorusSettings& s) { s.depth_ms = kInfinity; }},
        {"depth negative", [](ChorusSettings& s) { s.depth_ms = -3.0f; }},
        {"delay NaN", [](ChorusSettings& s) { s.delay_ms = kNaN; }},
        {"delay +inf", [](ChorusSettings& s) { s.delay_ms = kInfinity; }},
        {"delay -inf", [](ChorusSettings& s) { s.delay_ms = -kInfinity; }},
        {"delay huge", [](ChorusSettings& s) { s.delay_ms = 1.0e30f; }},
        {"mix NaN", [](ChorusSettings& s) { s.mix = kNaN; }},
        {"mix +inf", [](ChorusSettings& s) { s.mix = kInfinity; }},
        {"mix 5", [](ChorusSettings& s) { s.mix = 5.0f; }},
        {"spread NaN", [](ChorusSettings& s) { s.spread = kNaN; }},
        {"spread -inf", [](ChorusSettings& s) { s.spread = -kInfinity; }},
        {"phase NaN", [](ChorusSettings& s) { s.phase_deg = kNaN; }},
        {"phase +inf", [](ChorusSettings& s) { s.phase_deg = kInfinity; }},
        {"phase huge", [](ChorusSettings& s) { s.phase_deg = 1.0e30f; }},
        {"tone NaN", [](ChorusSettings& s) { s.tone_hz = kNaN; }},
        {"tone -inf", [](ChorusSettings& s) { s.tone_hz = -kInfinity; }},
        {"tone 0", [](ChorusSettings& s) { s.tone_hz = 0.0f; }},
        {"drift NaN", [](ChorusSettings& s) { s.drift = kNaN; }},
        {"drift +inf", [](ChorusSettings& s) { s.drift = kInfinity; }},
        {"drift huge", [](ChorusSettings& s) { s.drift = 1.0e9f; }},
        {"voices 5", [](ChorusSettings& s) { s.voices = 5; }},
        {"voices 255", [](ChorusSettings& s) { s.voices = 255; }},
        {"shape 255", [](ChorusSettings& s) { s.shape = 255; }},
    };
    ChorusSettings sane = chorus_full_wet();
    sane.voices = 4;
    sane.drift = 0.5f;
    sane.tone_hz = 5000.0f;
    for (const HostileCase& c : cases) {
        ChorusSettings hostile = sane;
        c.spoil(hostile);
        Chorus chorus(kRate);
        const auto out =
            run(chorus, 12000, [&](int n) { return n >= 2000 && n < 6000 ? hostile : sane; });
        double recovered_energy = 0.0;
        for (int n = 0; n < 12000; ++n) {
            ASSERT_TRUE(std::isfinite(out[n].left) && std::isfinite(out[n].right))
                << c.name << " at " << n;
            // Besides being finite, the output must stay within 4 in magnitude on either side.
            ASSERT_LE(std::max(std::abs(out[n].left), std::abs(out[n].right)), 4.0f)
                << c.name << " at " << n;
            // Energy is measured over the last 3000 samples, 3000 after the bad settings end.
            if (n >= 9000) {
                recovered_energy += out[n].left * out[n].left + out[n].right * out[n].right;
            }
        }
        // The mean power over those samples must exceed 0.05, so the chorus has not stuck at
        // silence.
        EXPECT_GT(recovered_energy / 3000.0, 0.05) << c.name;
    }
}

TEST(Chorus, InputsThatAreNotFiniteCountAsSilence) {
    Chorus chorus(kRate);
    ChorusSettings settings = chorus_full_wet();
    settings.mix = 0.5f;
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        // Only the left input is bad; the same chorus runs through all three values in turn.
        const StereoSample out = chorus.process({bad, 0.25f}, settings);
        EXPECT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << bad;
    }
}

TEST(Chorus, RatesThatAreNotFiniteAndPositiveBuildFor44100Hz) {
    for (const float rate : {kNaN, 0.0f, -48000.0f, kInfinity}) {
        // A rate that is NaN, zero, negative or infinite builds a chorus at 44100 Hz.
        EXPECT_EQ(Chorus(rate).sample_rate(), 44100.0f) << rate;
    }
    // Rates far below any host's, where the corner bounds cross, still play.
    for (const float rate : {1.0f, 1.0e-30f}) {
        Chorus chorus(rate);
        ChorusSettings settings = chorus_full_wet();
        // Drift and tone are on so that their rate-dependent coefficients are worked out at these
        // rates too.
        settings.drift = 1.0f;
        settings.tone_hz = 1000.0f;
        for (int n = 0; n < 100; ++n) {
            const StereoSample out = chorus.process(chorus_tones(n), settings);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << rate << " " << n;
        }
    }
}

// The output's bits over every stretch, fingerprinted. The value was taken
// from the plain one-sample-at-a-time computation; any faster form of the
// step must give the same bits.
TEST(Chorus, KeepsTheBitsOfThePlainComputation) {
    for (const AngleKernel kernel : {AngleKernel::Plain, AngleKernel::Avx2}) {
        // A kernel this CPU cannot run is skipped; Plain always runs.
        if (!cpu_runs(kernel)) {
            continue;
        }
        Chorus chorus(kRate, kernel);
        std::vector<StereoSample> out;
        int n = 0;
        // The stretches play in order on one chorus, and n keeps counting across them, so the
        // input stays continuous while the settings change.
        for (const ChorusStretch& stretch : chorus_stretches()) {
            for (int i = 0; i < stretch.samples; ++i, ++n) {
                out.push_back(chorus.process(chorus_tones(n), stretch.settings));
            }
        }
        // Every kernel that runs must reach the same fingerprint.
        EXPECT_EQ(dsp::testing::fingerprint(out), 0x91c028c94fa194b4ull);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
