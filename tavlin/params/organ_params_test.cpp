/*
 * Tests the organ parameter set as a whole: default display texts and names, defaults taken from
 * the Init preset, split, channel and gain texts and ranges, the factory preset list and the
 * preset-applied flag. Across every host parameter, it checks that display texts parse back, that
 * values survive their normalized form bit for bit, and that garbage text is refused.
 */
#include "kelvar_dsp/params/fx/param_change.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/presets/factory_bank.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavlin::params {
namespace {

using platform::params::ParamEntry;
using platform::params::Parameter;

TEST(OrganParams, FreshSetShowsItsDefaults) {
    const OrganParams params;
    EXPECT_EQ(params.split.display(), "C3");
    // The lower split's default of 36 is its range minimum and shows as "Off".
    EXPECT_EQ(params.lsplit.display(), "Off");
    EXPECT_EQ(params.lower_ch.display(), "Ch 2");
    EXPECT_EQ(params.pedal_ch.display(), "Ch 3");
    EXPECT_EQ(params.tuning.display(), "440.0 Hz");
    EXPECT_EQ(params.click.display(), "0.50");
    EXPECT_EQ(params.gain.display(), "0.00 dB");
    // Choice index 0 is the first factory preset, named "Init".
    EXPECT_EQ(params.preset.display(), "Init");
    EXPECT_EQ(params.pedal_hold.display(), "Off");
    // Index 1 is the second footage, 5⅓', and the name is the prefix plus that footage.
    EXPECT_EQ(params.upper[1].level.name(), "Upper 5⅓'");
    EXPECT_EQ(params.pedal[1].level.name(), "Pedal 8'");
    EXPECT_EQ(params.lower[6].level.name(), "Lower 1⅗'");
    EXPECT_EQ(params.fx.reverb.pre.display(), "0 ms");
}

TEST(OrganParams, PresetStoredDefaultsComeFromTheInitSound) {
    const OrganParams params;
    // Factory preset 0 is the record the default constructor builds from.
    const kelvar_dsp::presets::PresetRecord init = presets::FactoryPreset::record(0);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(params.upper[i].level.default_value(), init.upper[i]) << i;
        EXPECT_EQ(params.lower[i].level.default_value(), init.lower[i]) << i;
    }
    EXPECT_EQ(params.pedal[0].level.default_value(), init.pedal[0]);
    EXPECT_EQ(params.pedal[1].level.default_value(), init.pedal[1]);
    EXPECT_EQ(params.perc_third.default_value(), init.perc_third);
    EXPECT_EQ(params.keycomp.default_value(), init.key_comp);
    EXPECT_EQ(params.click.default_value(), init.click);
    EXPECT_EQ(params.fx.to_effect_settings(), init.effects);
    // The Init sound as this bank defines it.
    EXPECT_EQ(params.upper[2].level.value(), 8);
    EXPECT_EQ(params.upper[3].level.value(), 0);
    EXPECT_EQ(params.lower[1].level.value(), 3);
    EXPECT_FALSE(params.perc_on.value());
    EXPECT_TRUE(params.vintage.value());
    EXPECT_TRUE(params.fx.reverb.on.value());
    EXPECT_TRUE(params.fx.rotary.on.value());
    EXPECT_FALSE(params.fx.chorus.on.value());
    // This is the fixed rack order that the parameter set passes in, not one taken from the
    // record.
    EXPECT_EQ(params.fx.effect_order(), (kelvar_dsp::effects::EffectOrder{0, 1, 6, 2, 3, 4, 7, 5}));
}

TEST(OrganParams, SplitAndChannelTexts) {
    OrganParams params;
    struct Case {
        platform::params::IntegerParameter* parameter;
        std::int32_t value;
        const char* text;
    };
    for (const Case& c : {Case{&params.lsplit, 36, "Off"}, Case{&params.lsplit, 37, "C#2"},
                          Case{&params.lsplit, 84, "C6"}, Case{&params.split, 49, "C#3"},
                          Case{&params.split, 36, "C2"}, Case{&params.lower_ch, 0, "Off"},
                          Case{&params.pedal_ch, 16, "Ch 16"}}) {
        // Each case sets the value, checks its text, and parses that text back to the same value.
        c.parameter->set_value(c.value);
        EXPECT_EQ(c.parameter->display(), c.text);
        EXPECT_EQ(c.parameter->text_to_value(c.text), c.value) << c.text;
    }
    EXPECT_EQ(params.lower_ch.text_to_value("ch5"), 5);
    // A plain number inside the split range 36..49 is accepted as well as a note name.
    EXPECT_EQ(params.split.text_to_value("40"), 40);
}

TEST(OrganParams, GainRangeAndTexts) {
    OrganParams params;
    const platform::params::FloatValueRange& range = params.gain.range();
    EXPECT_EQ(range.min, 0.001f);
    // 3.981072 is the linear gain of 12 dB; the factor follows from placing -24 dB at normalized
    // 0.5.
    EXPECT_FLOAT_EQ(range.max, 3.981072f);
    EXPECT_FLOAT_EQ(range.factor, 0.16660678f);
    EXPECT_EQ(params.gain.default_value(), 1.0f);

    // Normalized 0.5 maps to gain 0.0631, which is -24 dB, the dB midpoint between -60 and 12.
    EXPECT_NEAR(params.gain.preview_plain(0.5f), 0.0631f, 0.0001f);
    EXPECT_EQ(params.gain.normalized_to_text(0.5f, true), "-24.00 dB");
    EXPECT_EQ(params.gain.normalized_to_text(1.0f, true), "12.00 dB");
    EXPECT_EQ(*params.gain.text_to_normalized("-inf"), 0.0f);
    // "-inf" gives normalized 0, which sets the range minimum 0.001 rather than silence.
    params.gain.set_normalized_value(*params.gain.text_to_normalized("-inf"));
    EXPECT_EQ(params.gain.value(), 0.001f);
    // A gain of 5e-6, about -106 dB, is expected to show as "-inf dB".
    EXPECT_EQ(params.gain.value_to_text(0.5e-5f, true), "-inf dB");
}

TEST(OrganParams, PresetSelectorListsTheFactoryBank) {
    const OrganParams params;
    // 55 presets, with indices 0 to 54.
    ASSERT_EQ(params.preset.variant_count(), 55u);
    EXPECT_EQ(params.preset.variant(2).id, "jazz");
    EXPECT_EQ(params.preset.variant(54).name, "Vibrato Flute");
    // A choice at index i has normalized value i / 54. The name lookup is expected to ignore case,
    // as "lo-fi cassette" shows.
    EXPECT_FLOAT_EQ(*params.preset.text_to_normalized("Jazz"), 2.0f / 54.0f);
    EXPECT_FLOAT_EQ(*params.preset.text_to_normalized("lo-fi cassette"), 45.0f / 54.0f);
}

TEST(OrganParams, PresetAppliedFlagIsTakenOnce) {
    OrganParams params;
    EXPECT_EQ(params.take_preset_applied(), 0);
    request_params_refresh(params);
    // The exchange returns 1 once and leaves 0 behind, so the next call sees nothing.
    EXPECT_EQ(params.take_preset_applied(), 1);
    EXPECT_EQ(params.take_preset_applied(), 0);
}

// Every parameter's display text reads back to the same text, at its default and at the
// edges of its range; for the default, to the same value.
TEST(OrganParams, EveryDisplayTextParsesBackToItself) {
    const OrganParams params;
    for (const ParamEntry& entry : params.entries()) {
        const Parameter& p = *entry.handle.parameter;
        const float default_normalized = p.default_normalized_value();
        // Besides the default, the test tries both ends, the middle, a quarter, and just under the
        // top.
        for (const float normalized : {default_normalized, 0.0f, 1.0f, 0.5f, 0.25f, 0.999f}) {
            const std::string text = p.normalized_to_text(normalized, true);
            const std::optional<float> parsed = p.text_to_normalized(text);
            ASSERT_TRUE(parsed.has_value()) << entry.id << " \"" << text << "\"";
            // Texts are compared rather than values, since one display text may stand for several
            // nearby normalized values.
            EXPECT_EQ(p.normalized_to_text(*parsed, true), text) << entry.id;
        }
        const std::optional<float> parsed_default =
            p.text_to_normalized(p.normalized_to_text(default_normalized, true));
        const float default_plain = p.preview_plain(default_normalized);
        // The default must come back within a relative 1e-6 of its plain value, and within at
        // least 1e-6 absolute for small values.
        EXPECT_NEAR(p.preview_plain(*parsed_default), default_plain,
                    1e-6f * std::max(1.0f, std::fabs(default_plain)))
            << entry.id;
    }
}

// The value a parameter holds, bit for bit, whatever its kind.
std::uint64_t held_bits(const platform::params::ParamHandle& handle) {
    if (const auto* p = handle.as_float()) {
        // Floats compare by bit pattern, so a change in the sign of zero or in the last bit counts
        // as a move.
        return std::bit_cast<std::uint32_t>(p->base_value());
    }
    if (const auto* p = handle.as_integer()) {
        return static_cast<std::uint32_t>(p->base_value());
    }
    // A handle that is neither float nor integer is read as a switch.
    return handle.as_switch()->base_value() ? 1 : 0;
}

// A host reads a normalized value and sets it again (a project saved and loaded, automation
// written from the current value); a preset carries a plain value and sets its normalized
// value. Neither may move the value, at the defaults and anywhere in the ranges.
TEST(OrganParams, EveryValueSurvivesItsNormalizedValueBitForBit) {
    OrganParams params;
    // A fixed seed keeps the 500 random settings the same on every run.
    std::mt19937 random(141);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const ParamEntry& entry : params.entries()) {
        SCOPED_TRACE(entry.id);
        Parameter& p = *entry.handle.parameter;
        std::vector<double> settings{p.default_normalized_value(), 0.0, 1.0, 0.5};
        for (int i = 0; i < 500; ++i) {
            settings.push_back(unit(random));
        }
        for (const double setting : settings) {
            p.set_normalized_value(setting);
            const std::uint64_t held = held_bits(entry.handle);
            const double normalized = p.base_normalized_value();
            // Setting again the normalized value just read must leave both the held value and its
            // normalized form unchanged.
            p.set_normalized_value(normalized);
            ASSERT_EQ(held_bits(entry.handle), held) << setting;
            ASSERT_EQ(p.base_normalized_value(), normalized) << setting;
        }
        if (auto* continuous = entry.handle.as_float()) {
            const auto& range = continuous->range();
            std::uniform_real_distribution<float> plain(range.min, range.max);
            for (int i = 0; i < 500; ++i) {
                const float value = plain(random);
                // A plain value drawn uniformly within the range must be held exactly as set.
                continuous->set_value(value);
                ASSERT_EQ(continuous->base_value(), value);
                const auto change =
                    kelvar_dsp::params::fx::ParamChange::from_plain(*continuous, value);
                // Moving to 0.5 first makes the next call a real change, back to the preset-style
                // normalized value from ParamChange::from_plain.
                continuous->set_normalized_value(0.5);
                continuous->set_normalized_value(change.value);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(continuous->base_value()),
                          std::bit_cast<std::uint32_t>(value));
            }
        }
    }
}

TEST(OrganParams, EveryParserRefusesGarbage) {
    const OrganParams params;
    const std::string garbage[] = {
        "",     "   ",          "garbage", "1 2", "nan", "inf",    "1e999",
        "0x10", "\xff\xfe\x01", ",",       "#",   "--1", "On Off", std::string(5000, '9')};
    for (const ParamEntry& entry : params.entries()) {
        for (const std::string& text : garbage) {
            // Only the first 20 characters of the text go into a failure message.
            EXPECT_FALSE(entry.handle.parameter->text_to_normalized(text).has_value())
                << entry.id << " \"" << text.substr(0, 20) << "\"";
        }
    }
}

} // namespace
} // namespace tavlin::params
