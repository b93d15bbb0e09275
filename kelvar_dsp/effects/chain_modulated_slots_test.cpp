/*
 * Checks that the delay, chorus and flanger slots are heard through the rack, each alone with
 * every other slot off. The delay test traces an impulse to its echo and then checks that a rack
 * reset empties the lines; the chorus and flanger test measures how far a sine's output strays
 * from the dry input.
 */
#include "kelvar_dsp/effects/chain.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kelvar_dsp::effects {
namespace {

constexpr float kRate = 44100.0f;

EffectSwitches only(EffectKind kind) {
    EffectSwitches switches{};
    switches[static_cast<int>(kind)] = 1;
    return switches;
}

EffectFrameValues delay_frame(float mix) {
    EffectFrameValues frame;
    frame.delay.time_s = 0.1f;
    frame.delay.feedback = 0.0f;
    frame.delay.mix = mix;
    frame.delay.low_cut_hz = 20.0f;
    frame.delay.high_cut_hz = 20000.0f;
    frame.delay.type = DelayType::Digital;
    return frame;
}

// 0.1 s at 44.1 kHz is 4410 samples. The delay is heard through the rack,
// and a reset of the rack clears its lines.
TEST(EffectChainModulatedSlots, DelaySlotEchoesAndResetClearsIt) {
    EffectChain chain(kRate);
    // Passing the chain's own order keeps the default rack order.
    chain.apply_switches(only(EffectKind::Delay), chain.order);
    const EffectFrameValues frame = delay_frame(1.0f);
    // 1000 samples outlast the 441-sample fade-in at 44.1 kHz, so the slot is at full wet before
    // the impulse.
    for (int n = 0; n < 1000; ++n) {
        chain.process(0.0f, 0.0f, frame);
    }
    // At mix 1 with feedback 0, the output is only the delayed line, so nothing may sound before
    // 4410 samples.
    chain.process(1.0f, 1.0f, frame);
    for (int n = 1; n < 4410; ++n) {
        ASSERT_EQ(chain.process(0.0f, 0.0f, frame).left, 0.0f) << n;
    }
    const StereoSample echo = chain.process(0.0f, 0.0f, frame);
    EXPECT_NEAR(echo.left, 1.0f, 2e-3f);
    EXPECT_NEAR(echo.right, 1.0f, 2e-3f);

    // An impulse is put into the lines just before the reset, so any sound in the next 5000
    // samples could only come from lines the reset left uncleared.
    chain.process(1.0f, 1.0f, frame);
    chain.reset();
    for (int n = 0; n < 5000; ++n) {
        ASSERT_EQ(chain.process(0.0f, 0.0f, frame).left, 0.0f) << n;
    }
}

TEST(EffectChainModulatedSlots, ChorusAndFlangerSlotsColourTheSound) {
    EffectFrameValues frame;
    frame.chorus.rate_hz = 0.6f;
    frame.chorus.depth_ms = 4.0f;
    frame.chorus.delay_ms = 12.0f;
    frame.chorus.mix = 0.5f;
    frame.chorus.spread = 1.0f;
    frame.chorus.phase_deg = 90.0f;
    frame.chorus.tone_hz = 20000.0f;
    frame.chorus.voices = 4;
    frame.flanger.rate_hz = 0.25f;
    frame.flanger.depth_ms = 2.0f;
    frame.flanger.delay_ms = 3.0f;
    frame.flanger.feedback = 0.5f;
    frame.flanger.mix = 0.5f;
    frame.flanger.phase_deg = 180.0f;
    frame.flanger.damp_hz = 20000.0f;
    for (const EffectKind kind : {EffectKind::Chorus, EffectKind::Flanger}) {
        EffectChain chain(kRate);
        chain.apply_switches(only(kind), chain.order);
        double difference = 0.0;
        for (int n = 0; n < 8820; ++n) {
            const auto in =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * n / kRate));
            const StereoSample out = chain.process(in, in, frame);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right));
            // The first 0.1 s (4410 samples) is skipped, so the fade-in and the delay lines
            // filling do not count.
            if (n >= 4410) {
                difference +=
                    (out.left - in) * (out.left - in) + (out.right - in) * (out.right - in);
            }
        }
        // Mean squared difference per sample, with both channels summed.
        EXPECT_GT(difference / 4410.0, 1e-3) << static_cast<int>(kind);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
