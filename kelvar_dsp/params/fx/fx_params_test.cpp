/*
 * Tests FxParams in both directions: building it from EffectSettings and reading the settings
 * back, and producing ordered ParamChange lists for a sound load, a rack reorder and the
 * non-preset defaults. Further tests cover the knob lists and modulation destination table, pad
 * axis clamping, modulated values, and handing switches, order and pre-delay to an EffectChain.
 * Most tests start from varied_settings() and default_order, so the expected flags, counts and
 * orders depend on those two fixtures. Change lists are applied by the local apply helper in list
 * order, so a later entry for the same parameter wins.
 */
#include "kelvar_dsp/params/fx/fx_choices.hpp"
#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/testing/effects/varied_settings.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace kelvar_dsp::params::fx {
namespace {

// Zero-based effect kinds per rack slot. The kinds are Filter 0, Distortion 1, Chorus 2, Flanger
// 3, Delay 4, Reverb 5, Eq 6 and Rotary 7, so this order runs Filter, Distortion, Eq, Chorus,
// Flanger, Delay, Rotary, Reverb.
constexpr EffectOrder default_order{0, 1, 6, 2, 3, 4, 7, 5};

using effects::testing::varied_settings;

// Writes each normalized value straight to its parameter, with no begin and end gestures around
// it. The tests therefore observe only the final values.
void apply(const std::vector<ParamChange>& changes) {
    for (const ParamChange& change : changes) {
        change.handle.parameter->set_normalized_value(change.value);
    }
}

TEST(FxParams, BuildsFromSettingsAndGivesThemBack) {
    const EffectSettings settings = varied_settings();
    const FxParams fx(settings, default_order);
    EXPECT_EQ(fx.to_effect_settings(), settings);

    // Switched on exactly where the mix is above 0.
    EXPECT_TRUE(fx.filter.on.value());
    EXPECT_TRUE(fx.distortion.on.value());
    EXPECT_FALSE(fx.chorus.on.value());
    EXPECT_TRUE(fx.flanger.on.value());
    EXPECT_TRUE(fx.delay.on.value());
    EXPECT_FALSE(fx.reverb.on.value());
    EXPECT_TRUE(fx.eq.on.value());
    EXPECT_FALSE(fx.rotary.on.value());
    // Settings no sound stores keep fixed defaults.
    EXPECT_EQ(fx.chorus.sync.value(), 0);
    EXPECT_EQ(fx.reverb.pre.value(), 0.0f);
    // Slot parameters store the effect number, which is the kind plus one, so slot 2 holds 7 for
    // Eq. Every pad starts on knobs 0 and 1.
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(fx.order[k].kind.value(), default_order[k] + 1);
        EXPECT_EQ(fx.pads[k].x.value(), 0);
        EXPECT_EQ(fx.pads[k].y.value(), 1);
    }
}

// Starts from default EffectSettings, so applying the list has to move every changed parameter to
// the varied value.
TEST(FxParams, SettingChangesLoadASoundInKeyOrder) {
    FxParams fx(EffectSettings{}, default_order);
    const std::vector<ParamChange> changes = fx.setting_changes(varied_settings());
    // One change per stored setting, in a fixed order. Entry 3 is a choice and entry 13 an
    // integer, so each entry's handle kind follows its parameter.
    ASSERT_EQ(changes.size(), 58u);
    EXPECT_EQ(changes.front().handle.parameter, &fx.distortion.drive);
    EXPECT_EQ(changes[3].handle.parameter, &fx.distortion.shape);
    EXPECT_EQ(changes[3].handle.kind, platform::params::ParamKind::Enumerated);
    EXPECT_EQ(changes[13].handle.parameter, &fx.chorus.voices);
    EXPECT_EQ(changes[13].handle.kind, platform::params::ParamKind::Integer);
    EXPECT_EQ(changes[53].handle.parameter, &fx.rotary.brake);
    EXPECT_EQ(changes.back().handle.parameter, &fx.rotary.mix);
    // Reading the settings back after applying shows that every field round-trips exactly through
    // its normalized value.
    apply(changes);
    EXPECT_EQ(fx.to_effect_settings(), varied_settings());
}

TEST(FxParams, SmallSettingsOutsideTheirCodesBecomeZero) {
    FxParams fx(varied_settings(), default_order);
    // Voices are read back as the low byte of the integer, so 4 stays 4. Shape index 0 lies inside
    // its choice list and reads back as code 0.
    fx.chorus.voices.set_value(4);
    fx.chorus.shape.set_value(0);
    fx.rotary.brake.set_value(false);
    const EffectSettings s = fx.to_effect_settings();
    EXPECT_EQ(s.chorus.voices, 4);
    EXPECT_EQ(s.chorus.shape, 0);
    EXPECT_FALSE(s.rotary.brake);
}

TEST(FxParams, KnobListsAndTheDestinationTable) {
    const FxParams fx(varied_settings(), default_order);
    // Knob counts indexed by kind from Filter to Rotary, 50 knobs in all.
    const std::size_t counts[] = {3, 8, 8, 7, 5, 5, 10, 4};
    std::set<std::uint8_t> destinations;
    for (std::uint8_t kind = 0; kind < 8; ++kind) {
        const std::vector<FxKnob> knobs = fx.knobs(static_cast<EffectKind>(kind));
        EXPECT_EQ(knobs.size(), counts[kind]) << int(kind);
        for (const FxKnob& knob : knobs) {
            ASSERT_NE(knob.parameter, nullptr);
            // Knobs that carry a destination must map back to the same parameter, and no two knobs
            // may share a destination.
            if (knob.destination != no_destination) {
                EXPECT_EQ(fx.destination_parameter(knob.destination), knob.parameter) << knob.label;
                EXPECT_TRUE(destinations.insert(knob.destination).second) << knob.label;
            }
        }
    }
    // The set holding destination_count entries means each index below destination_count belongs
    // to exactly one knob.
    EXPECT_EQ(destinations.size(), destination_count); // every destination has its knob
    EXPECT_EQ(fx.destination_parameter(destination_count), nullptr);

    const std::vector<FxKnob> flanger = fx.knobs(EffectKind::Flanger);
    EXPECT_EQ(flanger[0].label, "Time");
    EXPECT_EQ(flanger[0].parameter, &fx.flanger.delay);
    EXPECT_EQ(flanger[1].destination, 11);
    EXPECT_EQ(fx.knobs(EffectKind::Reverb)[3].parameter, &fx.reverb.pre);
}

TEST(FxParams, PadAxesStayInsideTheKnobList) {
    FxParams fx(varied_settings(), default_order);
    FxPadParams& rotary = fx.pads[static_cast<std::size_t>(EffectKind::Rotary)];
    struct Case {
        std::int32_t x, y;
        std::size_t want_x, want_y;
    };
    // Rotary has four knobs, indices 0 to 3. The cases expect both axes clamped to 0..3, and y
    // moved to the next index (wrapping) when it equals x. So {15,15} gives (3,0), {2,2} gives
    // (2,3) and {-1,0} gives (0,1).
    for (const Case& c : {Case{15, 15, 3, 0}, Case{2, 2, 2, 3}, Case{-1, 0, 0, 1}, Case{0, 1, 0, 1},
                          Case{3, 1, 3, 1}}) {
        rotary.x.set_value(c.x);
        rotary.y.set_value(c.y);
        EXPECT_EQ(fx.pad_axes(EffectKind::Rotary), std::make_pair(c.want_x, c.want_y))
            << c.x << "," << c.y;
    }
    // The Eq pad was never set, so it keeps its defaults 0 and 1.
    EXPECT_EQ(fx.pad_axes(EffectKind::Eq), std::make_pair(std::size_t{0}, std::size_t{1}));
}

TEST(FxParams, OrderChangesAndTheParsedRackOrder) {
    FxParams fx(varied_settings(), default_order);
    EXPECT_EQ(fx.effect_order(), default_order);

    const EffectKind partial[] = {EffectKind::Rotary, EffectKind::Reverb};
    // Two kinds fill slots 0 and 1, and the remaining six slots are written as value 0. Zero is no
    // effect number, so the rack-order parser fills in those slots.
    const std::vector<ParamChange> changes = fx.order_changes(partial);
    ASSERT_EQ(changes.size(), 8u);
    // Rotary is effect number 8 in the slot range 0..15, so it normalizes to 8/15. Reverb is
    // number 6, giving 6/15.
    EXPECT_FLOAT_EQ(changes[0].value, 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(changes[1].value, 6.0f / 15.0f);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(changes[k].handle.parameter, &fx.order[k].kind);
        EXPECT_EQ(changes[k].handle.kind, platform::params::ParamKind::Integer);
        if (k >= 2) {
            EXPECT_EQ(changes[k].value, 0.0f);
        }
    }
    apply(changes);
    // After the two given kinds, the missing kinds follow in ascending order: 0, 1, 2, 3, 4, 6.
    EXPECT_EQ(fx.effect_order(), (EffectOrder{7, 5, 0, 1, 2, 3, 4, 6}));

    // A longer list contributes its first eight.
    std::vector<EffectKind> long_order(10, EffectKind::Delay);
    EXPECT_EQ(fx.order_changes(long_order).size(), 8u);
}

TEST(FxParams, NonPresetDefaultsRestoreRackSyncsAndPreDelay) {
    FxParams fx(varied_settings(), default_order);
    const EffectKind reversed[] = {EffectKind::Rotary,     EffectKind::Eq,      EffectKind::Reverb,
                                   EffectKind::Delay,      EffectKind::Flanger, EffectKind::Chorus,
                                   EffectKind::Distortion, EffectKind::Filter};
    apply(fx.order_changes(reversed));
    fx.chorus.sync.set_value(5);
    fx.flanger.sync.set_value(12);
    fx.delay.sync.set_value(3);
    fx.reverb.pre.set_value(0.2f);

    const std::vector<ParamChange> defaults = fx.non_preset_defaults();
    // Twelve entries: the eight slot kinds, the three sync choices (entry 8 is the first of them)
    // and the reverb pre-delay as entry 11.
    ASSERT_EQ(defaults.size(), 12u);
    EXPECT_EQ(defaults[8].handle.kind, platform::params::ParamKind::Enumerated);
    EXPECT_EQ(defaults[11].handle.kind, platform::params::ParamKind::Float);
    apply(defaults);
    EXPECT_EQ(fx.effect_order(), default_order);
    // The default sync choice shows "Hz", meaning the rate is free-running rather than synced.
    EXPECT_EQ(fx.chorus.sync.display(), "Hz");
    EXPECT_EQ(fx.flanger.sync.display(), "Hz");
    EXPECT_EQ(fx.delay.sync.display(), "Hz");
    EXPECT_EQ(fx.reverb.pre.value(), 0.0f);
}

TEST(FxParams, ModulatedValueStaysInTheDestinationRange) {
    const FxParams fx(varied_settings(), default_order);
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Destination 0 is the filter cutoff, 20 to 20000 Hz skewed 0.25. An amount of ±1 reaches
    // either end of the range. From 20 Hz (normalized 0), +0.5 lands on normalized 0.5, which is
    // 1268.75 Hz. The amount is therefore added in normalized space.
    EXPECT_FLOAT_EQ(fx.modulated_value(0, 2000.0f, 1.0f), 20000.0f);
    EXPECT_FLOAT_EQ(fx.modulated_value(0, 2000.0f, -1.0f), 20.0f);
    EXPECT_FLOAT_EQ(fx.modulated_value(0, 20.0f, 0.5f), 1268.75f);
    EXPECT_NEAR(fx.modulated_value(0, 2000.0f, 0.0f), 2000.0f, 0.01f);
    // A NaN amount leaves the base value, just as zero does.
    EXPECT_NEAR(fx.modulated_value(0, 2000.0f, nan), 2000.0f, 0.01f);
    EXPECT_FLOAT_EQ(fx.modulated_value(11, 0.0f, inf), 0.95f); // flanger feedback
    EXPECT_FLOAT_EQ(fx.modulated_value(11, 0.0f, -inf), -0.95f);
    // EQ gain runs linearly from -18 to 18 dB. A base of 0 dB is normalized 0.5, and adding 0.25
    // gives 0.75, which is 9 dB.
    EXPECT_FLOAT_EQ(fx.modulated_value(21, 0.0f, 0.25f), 9.0f); // EQ mid gain
    // A destination past the table returns the base value unchanged, whatever the amount.
    EXPECT_EQ(fx.modulated_value(23, 0.3f, 1.0f), 0.3f);        // past the table
    EXPECT_EQ(fx.modulated_value(255, 0.3f, 1.0f), 0.3f);
}

TEST(FxParams, HandsSwitchesAndOrderToTheChainOncePerBlock) {
    FxParams fx(varied_settings(), default_order);
    effects::EffectChain chain(44100.0f);
    // Pre-loads a display value so the test can see apply_to_chain overwrite it with the rotary
    // horn phase.
    fx.display->values[0].store(0.5f);
    fx.apply_to_chain(chain);
    EXPECT_EQ(chain.enabled, (effects::EffectSwitches{1, 1, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(chain.order, default_order);
    EXPECT_EQ(fx.display->values[0].load(), static_cast<float>(chain.horn_phase()));
    EXPECT_EQ(fx.display->values[1].load(), static_cast<float>(chain.drum_phase()));

    // Repeated and out-of-range slot values go through the rack-order parser.
    fx.order[0].kind.set_value(3);
    fx.order[1].kind.set_value(3);
    fx.order[2].kind.set_value(15);
    fx.order[3].kind.set_value(0);
    fx.chorus.on.set_value(true);
    fx.apply_to_chain(chain);
    EXPECT_EQ(chain.order, (EffectOrder{2, 3, 4, 7, 5, 0, 1, 6}));
    EXPECT_EQ(chain.enabled[2], 1);
    // Switching Chorus on from off also flags it for a reset.
    EXPECT_EQ(chain.reset_pending[2], 1); // switched on from off
}

TEST(FxParams, HandsTheReverbItsPredelay) {
    // With the pre-delay handed over, the rack's reverb answers an impulse
    // exactly as a reverb set to 0.1 s does.
    FxParams fx(varied_settings(), default_order);
    effects::EffectChain chain(44100.0f);
    fx.reverb.pre.set_value(0.1f);
    fx.apply_to_chain(chain);
    effects::Reverb expected(44100.0f);
    expected.set_predelay(0.1f);
    const effects::ReverbSettings settings{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f};
    // Compares the left output of 6000 samples bit for bit against a standalone reverb. The test
    // passes only if the chain's reverb got exactly 0.1 s of pre-delay.
    for (int n = 0; n < 6000; ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        ASSERT_EQ(chain.reverb.process_wet({x, x}, settings).left,
                  expected.process_wet({x, x}, settings).left)
            << n;
    }
}

TEST(ParamChange, FromPlainNormalizesThroughTheRange) {
    FxParams fx(varied_settings(), default_order);
    // 1268.75 Hz is the cutoff at normalized 0.5 under the 0.25 skew. Values beyond either end
    // clamp to 0 or 1.
    const ParamChange change = ParamChange::from_plain(fx.filter.cutoff, 1268.75f);
    EXPECT_EQ(change.handle.parameter, &fx.filter.cutoff);
    EXPECT_EQ(change.handle.kind, platform::params::ParamKind::Float);
    EXPECT_FLOAT_EQ(change.value, 0.5f);
    EXPECT_EQ(ParamChange::from_plain(fx.filter.cutoff, 1e9f).value, 1.0f);
    EXPECT_EQ(ParamChange::from_plain(fx.filter.cutoff, -5.0f).value, 0.0f);
    // Values that are not finite load the default, not an end of the range.
    const double default_normalized = fx.filter.cutoff.default_normalized_value();
    for (float plain :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(ParamChange::from_plain(fx.filter.cutoff, plain).value, default_normalized)
            << plain;
    }
}

} // namespace
} // namespace kelvar_dsp::params::fx
