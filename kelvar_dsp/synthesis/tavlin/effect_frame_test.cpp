/*
 * Tests the frame reading, tempo sync and modulation offsets against FxParams built from known
 * settings. They check that each destination lands in its own field, that an untouched read
 * reproduces the settings, and that each read steps every smoother once.
 */
#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"
#include "kelvar_dsp/testing/effects/varied_settings.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

using effects::EffectFrameValues;
using params::fx::FxParams;
using params::matrix::ModDestination;

// The identity effect order, so that order plays no part in these checks.
constexpr effects::EffectOrder kPlainOrder{0, 1, 2, 3, 4, 5, 6, 7};

// These values differ from the defaults, so each enumerated read and each rate left alone by tempo
// sync is visible.
effects::EffectSettings some_settings() {
    effects::EffectSettings s;
    s.filter.cutoff_hz = 2000.0f;
    s.chorus.rate_hz = 1.0f;
    s.flanger.rate_hz = 0.5f;
    s.delay.time_s = 0.3f;
    s.rotary.speed = 1;
    s.chorus.voices = 3;
    s.filter.mode = effects::filter::FilterMode::Bandpass;
    s.delay.type = effects::DelayType::Bbd;
    s.distortion.shape = 2;
    s.reverb.algorithm = 1;
    s.chorus.shape = 1;
    return s;
}

constexpr std::uint8_t destination(ModDestination d) {
    return static_cast<std::uint8_t>(d);
}

// Each destination gets a distinct normalized value, 0.25 + 0.01 × index, so two swapped fields in
// destination_field would fail the comparison.
TEST(EffectFrame, ReadsEveryDestinationIntoItsOwnField) {
    FxParams fx(some_settings(), kPlainOrder);
    // Each destination's parameter at a value of its own (a quarter up its range).
    for (std::size_t index = 0; index < params::fx::destination_count; ++index) {
        auto* parameter = fx.destination_parameter(index);
        parameter->set_value(parameter->range().unnormalize(0.25f + 0.01f * index));
    }
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    for (std::size_t index = 0; index < params::fx::destination_count; ++index) {
        const float* field = destination_field(frame, static_cast<std::uint8_t>(index + 3));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(*field, fx.destination_parameter(index)->value()) << "destination " << index + 3;
    }
    // None (0), a rotary switch and the first number past the continuous range all have no field.
    EXPECT_EQ(destination_field(frame, 0), nullptr);
    EXPECT_EQ(destination_field(frame, destination(ModDestination::FxRotaryBrake)), nullptr);
    EXPECT_EQ(destination_field(frame, 26), nullptr);
}

// A read with no changes must round-trip the construction settings, field by field.
TEST(EffectFrame, AFrameReadAtRestHoldsTheSettingsTheParametersWereBuiltFrom) {
    const effects::EffectSettings settings = effects::testing::varied_settings();
    FxParams fx(settings, kPlainOrder);
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    EXPECT_EQ(frame, settings);
}

TEST(EffectFrame, EnumeratedSettingsBecomeEffectCodes) {
    FxParams fx(some_settings(), kPlainOrder);
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    EXPECT_EQ(frame.rotary.speed, 1);
    EXPECT_FALSE(frame.rotary.brake);
    EXPECT_EQ(frame.chorus.voices, 3);
    EXPECT_EQ(frame.filter.mode, effects::filter::FilterMode::Bandpass);
    EXPECT_EQ(frame.delay.type, effects::DelayType::Bbd);
    EXPECT_EQ(frame.distortion.shape, 2);
    EXPECT_EQ(frame.reverb.algorithm, 1);
    EXPECT_EQ(frame.chorus.shape, 1);
    EXPECT_EQ(frame.flanger.shape, 0);
    // Changing the parameters must show up in the next read, with no cached codes.
    fx.rotary.speed.set_value(0);
    fx.rotary.brake.set_value(true);
    read_effect_frame(fx, frame);
    EXPECT_EQ(frame.rotary.speed, 0);
    EXPECT_TRUE(frame.rotary.brake);
}

TEST(EffectFrame, EachReadStepsEverySmootherOnce) {
    FxParams fx(some_settings(), kPlainOrder);
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    const float start = frame.chorus.mix;
    fx.chorus.mix.set_value(1.0f);
    // 20 ms linear ramps at the smoothers' 44100 Hz: 882 steps.
    for (int i = 0; i < 441; ++i) {
        read_effect_frame(fx, frame);
    }
    EXPECT_NEAR(frame.chorus.mix, start + (1.0f - start) * 0.5f, 1e-4f);
    // The frame holds the smoother's current value, so the read stepped it rather than peeking
    // ahead.
    EXPECT_EQ(fx.chorus.mix.smoothed_value(), frame.chorus.mix);
}

TEST(EffectFrame, TempoSyncReplacesRatesAndDelayTime) {
    FxParams fx(some_settings(), kPlainOrder);
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    apply_tempo_sync(fx, 120.0f, frame);
    // With no sync division set, the knob values read earlier pass through unchanged.
    EXPECT_EQ(frame.chorus.rate_hz, 1.0f);
    EXPECT_EQ(frame.flanger.rate_hz, 0.5f);
    EXPECT_FLOAT_EQ(frame.delay.time_s, 0.3f);

    fx.chorus.sync.set_value(5);   // 1/4
    fx.flanger.sync.set_value(11); // 1/16T
    fx.delay.sync.set_value(1);    // 4/1
    apply_tempo_sync(fx, 120.0f, frame);
    EXPECT_FLOAT_EQ(frame.chorus.rate_hz, 2.0f);
    // Above the rate knob's 10 Hz: used as it is.
    EXPECT_FLOAT_EQ(frame.flanger.rate_hz, 12.0f);
    EXPECT_FLOAT_EQ(frame.delay.time_s, 2.0f);
}

// Offsets of +1 and -1 in the normalized domain pin the cutoff to the ends of its range, 20000 Hz
// and 20 Hz.
TEST(EffectFrame, OffsetsMoveDestinationsWithinTheirRanges) {
    FxParams fx(some_settings(), kPlainOrder);
    EffectFrameValues frame;
    read_effect_frame(fx, frame);
    ModOffsets offsets{};
    const std::uint8_t cutoff = destination(ModDestination::FxFilterCutoff);
    ModSlotState slots[2];
    slots[0].destination = cutoff;
    slots[1].destination = destination(ModDestination::FxReverbMix);
    offsets[cutoff] = 1.0f;
    EffectFrameValues up = frame;
    apply_modulation_offsets(fx, slots, offsets, up);
    EXPECT_FLOAT_EQ(up.filter.cutoff_hz, 20000.0f);
    offsets[cutoff] = -1.0f;
    EffectFrameValues down = frame;
    apply_modulation_offsets(fx, slots, offsets, down);
    EXPECT_FLOAT_EQ(down.filter.cutoff_hz, 20.0f);
    // Only the destination with an offset moves.
    down.filter.cutoff_hz = frame.filter.cutoff_hz;
    // The reverb-mix slot has a zero offset, so every field except the cutoff must equal the
    // unmodulated frame.
    EXPECT_TRUE(down == frame);

    // A synced rate below the knob's range, then modulated, stays a number.
    fx.chorus.sync.set_value(1);
    apply_tempo_sync(fx, 30.0f, frame);
    EXPECT_LT(frame.chorus.rate_hz, 0.05f);
    ModOffsets rate_offsets{};
    rate_offsets[destination(ModDestination::FxChorusRate)] = 0.1f;
    slots[1].destination = destination(ModDestination::FxChorusRate);
    apply_modulation_offsets(fx, slots, rate_offsets, frame);
    EXPECT_TRUE(std::isfinite(frame.chorus.rate_hz));
    EXPECT_GE(frame.chorus.rate_hz, 0.05f);
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
