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
    frame.delay_time = 0.1f;
    frame.delay_feedback = 0.0f;
    frame.delay_mix = mix;
    frame.delay_low_cut = 20.0f;
    frame.delay_high_cut = 20000.0f;
    frame.delay_type = 0;
    return frame;
}

// 0.1 s at 44.1 kHz is 4410 samples. The delay is heard through the rack,
// and a reset of the rack clears its lines.
TEST(EffectChainModulatedSlots, DelaySlotEchoesAndResetClearsIt) {
    EffectChain chain(kRate);
    chain.apply_switches(only(EffectKind::Delay), chain.order);
    const EffectFrameValues frame = delay_frame(1.0f);
    for (int n = 0; n < 1000; ++n) {
        chain.process(0.0f, 0.0f, frame);
    }
    chain.process(1.0f, 1.0f, frame);
    for (int n = 1; n < 4410; ++n) {
        ASSERT_EQ(chain.process(0.0f, 0.0f, frame).left, 0.0f) << n;
    }
    const StereoSample echo = chain.process(0.0f, 0.0f, frame);
    EXPECT_NEAR(echo.left, 1.0f, 2e-3f);
    EXPECT_NEAR(echo.right, 1.0f, 2e-3f);

    chain.process(1.0f, 1.0f, frame);
    chain.reset();
    for (int n = 0; n < 5000; ++n) {
        ASSERT_EQ(chain.process(0.0f, 0.0f, frame).left, 0.0f) << n;
    }
}

TEST(EffectChainModulatedSlots, ChorusAndFlangerSlotsColourTheSound) {
    EffectFrameValues frame;
    frame.chorus_rate = 0.6f;
    frame.chorus_depth = 4.0f;
    frame.chorus_delay = 12.0f;
    frame.chorus_mix = 0.5f;
    frame.chorus_spread = 1.0f;
    frame.chorus_phase = 90.0f;
    frame.chorus_tone = 20000.0f;
    frame.chorus_voices = 4;
    frame.flanger_rate = 0.25f;
    frame.flanger_depth = 2.0f;
    frame.flanger_delay = 3.0f;
    frame.flanger_feedback = 0.5f;
    frame.flanger_mix = 0.5f;
    frame.flanger_phase = 180.0f;
    frame.flanger_damp = 20000.0f;
    for (const EffectKind kind : {EffectKind::Chorus, EffectKind::Flanger}) {
        EffectChain chain(kRate);
        chain.apply_switches(only(kind), chain.order);
        double difference = 0.0;
        for (int n = 0; n < 8820; ++n) {
            const auto in =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * n / kRate));
            const StereoSample out = chain.process(in, in, frame);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right));
            if (n >= 4410) {
                difference +=
                    (out.left - in) * (out.left - in) + (out.right - in) * (out.right - in);
            }
        }
        EXPECT_GT(difference / 4410.0, 1e-3) << static_cast<int>(kind);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
