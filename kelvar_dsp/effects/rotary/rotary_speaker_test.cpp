/*
 * Tests of RotarySpeaker, driven sample by sample through process with a chord from rotary_chord
 * or with plain sines at 48 kHz. They check how the spread places the two microphones, how the
 * rotors speed up, slow down and brake, that clear keeps the rotors, that a mix of zero passes the
 * input through, that low rates run as 8 kHz, that the balance tilts the horn band, and that
 * non-finite settings, inputs and host rates still give finite output. Each test builds its own
 * speaker, so no state carries from one test to the next.
 */
#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"
#include "kelvar_dsp/testing/effects/rotary_chord.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects::rotary {
namespace {

constexpr float kRate_hz = 48000.0f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using testing::rotary_chord;

TEST(RotarySpeaker, SpreadZeroPutsBothMicrophonesAtOnePoint) {
    // Both channels hear the same wet signal; only the rounding of the
    // full-mix blend, L + (wet - L) x 1, still remembers the different inputs.
    RotarySpeaker speaker(kRate_hz);
    const RotarySettings settings{.spread_deg = 0.0f, .mix = 1.0f, .speed = 2};
    // 24000 samples at 48 kHz is half a second of chord.
    for (int n = 0; n < 24000; ++n) {
        const StereoSample in = rotary_chord(n);
        const StereoSample out = speaker.process(in, settings);
        ASSERT_NEAR(out.left, out.right, 1e-6f) << n;
    }
    // With the same input on both sides they are equal to the bit.
    for (int n = 0; n < 24000; ++n) {
        const float x = rotary_chord(n).left;
        const StereoSample out = speaker.process({x, x}, settings);
        // With equal inputs, both the wet signal and the blend's dry term match, so the channels
        // agree to the bit.
        ASSERT_EQ(out.left, out.right) << n;
    }
}

TEST(RotarySpeaker, WideSpreadMakesTheChannelsDiffer) {
    RotarySpeaker speaker(kRate_hz);
    const RotarySettings settings{.spread_deg = 120.0f, .mix = 1.0f, .speed = 2};
    double difference = 0.0;
    for (int n = 0; n < 24000; ++n) {
        const StereoSample in = rotary_chord(n);
        const StereoSample out = speaker.process(in, settings);
        difference = std::max(difference, static_cast<double>(std::abs(out.left - out.right)));
    }
    // The largest gap between the channels over half a second must pass 0.05 when the microphones
    // stand 120 degrees apart.
    EXPECT_GT(difference, 0.05);
}

TEST(RotarySpeaker, RotorsFollowTheSpeedSettingAndTheBrake) {
    RotarySpeaker speaker(kRate_hz);
    RotarySettings settings{.speed = 2};
    const auto run = [&](double seconds) {
        const auto samples = static_cast<int>(std::lround(seconds * kRate_hz));
        for (int n = 0; n < samples; ++n) {
            speaker.process({0.0f, 0.0f}, settings);
        }
    };
    run(1.8);
    // 1.8 s after construction at speed 2, the horn must stand at 95% of its 6.7 rps, which pins
    // how fast it rises.
    EXPECT_NEAR(speaker.horn().speed_rps(), 0.95 * 6.7, 1e-3);
    run(20.0);
    EXPECT_NEAR(speaker.horn().speed_rps(), 6.7, 1e-6);
    // The drum turns the other way, so its settled speed is negative.
    EXPECT_NEAR(speaker.drum().speed_rps(), -6.2, 1e-3);

    settings.speed = 1;
    run(2.4);
    // After 2.4 s at speed 1, 5% of the gap from 6.7 down to 0.7333 rps is left: 0.7333 + 0.05 x
    // 5.9667 = about 1.0317 rps.
    EXPECT_NEAR(speaker.horn().speed_rps(), 0.7333333333333333 + 0.05 * (6.7 - 0.7333333333333333),
                1e-3);
    run(20.0);
    EXPECT_NEAR(speaker.horn().speed_rps(), 0.7333333333333333, 1e-6);

    settings.brake = true;
    run(5.0);
    // The brake brings both rotors to exactly zero within 5 s, not just close to it.
    EXPECT_EQ(speaker.horn().speed_rps(), 0.0);
    EXPECT_EQ(speaker.drum().speed_rps(), 0.0);
    const double horn_phase = speaker.horn().phase();
    const double drum_phase = speaker.drum().phase();
    run(0.1);
    // A braked rotor's phase stays the same to the bit.
    EXPECT_EQ(speaker.horn().phase(), horn_phase);
    EXPECT_EQ(speaker.drum().phase(), drum_phase);
}

TEST(RotarySpeaker, ClearSilencesTheSoundButKeepsTheRotorsTurning) {
    RotarySpeaker speaker(kRate_hz);
    const RotarySettings settings{.speed = 2};
    for (int n = 0; n < 48000; ++n) {
        const StereoSample in = rotary_chord(n);
        speaker.process(in, settings);
    }
    const double horn_phase = speaker.horn().phase();
    const double horn_speed = speaker.horn().speed_rps();
    const double drum_speed = speaker.drum().speed_rps();
    speaker.clear();
    // clear leaves each rotor's phase and speed exactly as they were.
    EXPECT_EQ(speaker.horn().phase(), horn_phase);
    EXPECT_EQ(speaker.horn().speed_rps(), horn_speed);
    EXPECT_EQ(speaker.drum().speed_rps(), drum_speed);
    // Silence in, silence out: nothing of the earlier sound is left.
    for (int n = 0; n < 2000; ++n) {
        const StereoSample out = speaker.process({0.0f, 0.0f}, settings);
        // Exact zeros over 2000 samples mean every line, filter and path state was reset, not
        // merely left to decay.
        ASSERT_EQ(out.left, 0.0f);
        ASSERT_EQ(out.right, 0.0f);
    }
}

TEST(RotarySpeaker, MixZeroReturnsTheInputUnchanged) {
    RotarySpeaker speaker(kRate_hz);
    const RotarySettings settings{.mix = 0.0f, .speed = 2};
    for (int n = 0; n < 4800; ++n) {
        const StereoSample in = rotary_chord(n);
        const StereoSample out = speaker.process(in, settings);
        // At mix 0 the blend input + (wet - input) x 0 must return each input bit for bit over 0.1
        // s.
        ASSERT_EQ(out.left, in.left);
        ASSERT_EQ(out.right, in.right);
    }
}

TEST(RotarySpeaker, RatesBelowEightKilohertzRunAsEightKilohertz) {
    RotarySpeaker low(4000.0f);
    RotarySpeaker floor(8000.0f);
    const RotarySettings settings{.speed = 2};
    for (int n = 0; n < 4000; ++n) {
        const StereoSample in = rotary_chord(n);
        const StereoSample a = low.process(in, settings);
        const StereoSample b = floor.process(in, settings);
        // The outputs match to the bit, so a 4000 Hz speaker runs at 8000 Hz throughout, not only
        // with lines sized for it.
        ASSERT_EQ(a.left, b.left);
        ASSERT_EQ(a.right, b.right);
    }
}

TEST(RotarySpeaker, BalanceTiltsTheHornAgainstTheDrum) {
    // A tone in the horn's band, 6 dB louder or quieter; the drum and bass
    // bands hardly reach 4 kHz.
    const auto level = [](float balance, float frequency_hz) {
        RotarySpeaker speaker(kRate_hz);
        const RotarySettings settings{.balance = balance, .speed = 0};
        double sum = 0.0;
        for (int n = 0; n < 24000; ++n) {
            const float x = 0.3f * std::sin(2.0f * std::numbers::pi_v<float> * frequency_hz *
                                            static_cast<float>(n) / kRate_hz);
            const StereoSample out = speaker.process({x, x}, settings);
            if (n >= 12000) {
                sum += static_cast<double>(out.left) * out.left;
            }
        }
        // The level in dB of the left channel's energy over the second quarter second, once the
        // filters have settled. Balance +1 or -1 must move it by 6 dB, about twice or half the
        // amplitude.
        return 10.0 * std::log10(sum);
    };
    EXPECT_NEAR(level(1.0f, 4000.0f) - level(0.0f, 4000.0f), 6.0, 0.5);
    EXPECT_NEAR(level(-1.0f, 4000.0f) - level(0.0f, 4000.0f), -6.0, 0.5);
}

TEST(RotarySpeaker, HostileSettingsGiveFiniteOutputAndItRecovers) {
    struct Case {
        const char* what;
        RotarySettings settings;
    };
    // The last two cases fill every field in order, with speed codes 255 and 3, outside the 0, 1
    // and 2 the other tests use.
    const Case cases[] = {
        {"NaN distance", {.distance_m = kNan, .speed = 2}},
        {"NaN spread", {.spread_deg = kNan, .speed = 2}},
        {"NaN balance", {.balance = kNan, .speed = 2}},
        {"NaN mix", {.mix = kNan, .speed = 2}},
        {"infinite distance", {.distance_m = kInfinity, .speed = 2}},
        {"negative infinite spread", {.spread_deg = -kInfinity, .speed = 2}},
        {"infinite balance and mix", {.balance = kInfinity, .mix = -kInfinity, .speed = 2}},
        {"the largest floats", {3e38f, 3e38f, 3e38f, 3e38f, 255, true}},
        {"the lowest floats", {-3e38f, -3e38f, -3e38f, -3e38f, 3, false}},
    };
    for (const Case& c : cases) {
        RotarySpeaker speaker(kRate_hz);
        for (int n = 0; n < 4800; ++n) {
            const StereoSample in = rotary_chord(n);
            const StereoSample out = speaker.process(in, c.settings);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << c.what;
        }
        double sum = 0.0;
        for (int n = 0; n < 4800; ++n) {
            const StereoSample in = rotary_chord(n);
            const StereoSample out = speaker.process(in, RotarySettings{});
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << c.what;
            sum += static_cast<double>(out.left) * out.left;
        }
        // After the switch to default settings, the mean square over 0.1 s must pass 1e-3, so the
        // hostile run left no state that keeps the output silent.
        EXPECT_GT(sum / 4800.0, 1e-3) << c.what;
    }
}

TEST(RotarySpeaker, NonFiniteInputsCountAsSilence) {
    RotarySpeaker speaker(kRate_hz);
    for (const float x : {kNan, kInfinity, -kInfinity}) {
        // Each non-finite value goes into the left input only, one sample at a time.
        const StereoSample out = speaker.process({x, 0.0f}, RotarySettings{});
        EXPECT_TRUE(std::isfinite(out.left) && std::isfinite(out.right));
    }
    // Nothing of them is left in the lines.
    for (int n = 0; n < 2000; ++n) {
        const StereoSample out = speaker.process({0.0f, 0.0f}, RotarySettings{});
        // Exact zeros show that none of the non-finite samples reached the lines.
        ASSERT_EQ(out.left, 0.0f);
        ASSERT_EQ(out.right, 0.0f);
    }
}

TEST(RotarySpeaker, AbsurdHostRatesAreSizedSafely) {
    // NaN, zero, negative, infinite and huge rates must each build a speaker whose first sample
    // comes out finite.
    for (const float rate : {kNan, 0.0f, -1.0f, kInfinity, 3e38f}) {
        RotarySpeaker speaker(rate);
        const StereoSample out = speaker.process({0.5f, 0.5f}, RotarySettings{});
        EXPECT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << rate;
    }
}

} // namespace
} // namespace kelvar_dsp::effects::rotary
