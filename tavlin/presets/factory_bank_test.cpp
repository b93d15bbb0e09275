/*
 * Tests the factory preset bank through FactoryPreset's static lookups, plus category_name and
 * parse_registration. The tests pin the ids and names to the preset selector's values, the
 * grouping of presets into categories, the fallback to Init for indexes past the bank, and the
 * exact defaults held by Init's record. They also check that every record stays inside the ranges
 * of the parameters it loads, and that each small enum-like setting carries the right code. The
 * helpers mix_of and effect_ranges flatten a record's effect fields into arrays, so that a loop
 * can check them and name the failing field.
 */
#include "tavlin/presets/factory_bank.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin::presets {
namespace {

using kelvar_dsp::presets::EffectSettings;
using kelvar_dsp::presets::PresetRecord;

// The preset selector's values: stable id and display name, in bank order.
struct IdAndName {
    // Stable key that index_of resolves; name is the display text, which index_of is expected not
    // to accept.
    std::string_view id;
    std::string_view name;
};

// Row i must describe preset i. Adding, removing or reordering a preset in the bank means editing
// this table in the same way, or the test fails.
constexpr IdAndName selector_values[] = {
    {"init", "Init"},
    {"full", "Full Organ"},
    {"jazz", "Jazz"},
    {"blues", "Blues"},
    {"gospel", "Gospel"},
    {"rock", "Rock"},
    {"ballad", "Ballad"},
    {"flutes", "Flutes"},
    {"church", "Church"},
    {"bright", "Bright Lead"},
    {"soul_jazz", "Soul Jazz"},
    {"bebop", "Bebop"},
    {"memphis", "Memphis Soul"},
    {"shout", "Shout"},
    {"ballpark", "Ballpark"},
    {"chapel_pop", "Chapel Pop"},
    {"clarinet", "Clarinet"},
    {"brass", "Brass"},
    {"strings", "Strings"},
    {"lounge", "Lounge"},
    {"funk", "Funk Comp"},
    {"organ_bass", "Organ Bass"},
    {"ska", "Ska"},
    {"prog", "Prog Rock"},
    {"hymn", "Hymn"},
    {"jet", "Jet Organ"},
    {"psych", "Psych Swirl"},
    {"tape_gospel", "Tape Echo Gospel"},
    {"dub", "Dub Skank"},
    {"cathedral", "Cathedral Drone"},
    {"frozen", "Frozen Hall"},
    {"fuzz", "Fuzz Lead"},
    {"fold", "Fold Grit"},
    {"radio", "AM Radio"},
    {"reso_lead", "Resonant Lead"},
    {"underwater", "Underwater"},
    {"bubble", "Bubble Echo"},
    {"glass", "Glass Bells"},
    {"ensemble", "Ensemble Strings"},
    {"chorus_combo", "Chorus Combo"},
    {"shoegaze", "Shoegaze Wall"},
    {"close_mic", "Close Mic"},
    {"far_room", "Far Room"},
    {"driven_bass", "Driven Bass"},
    {"synth_bass", "Synth Bass"},
    {"cassette", "Lo-fi Cassette"},
    {"pingpong", "Ping-Pong Lead"},
    {"bbd_ballad", "BBD Ballad"},
    {"ghost_rink", "Ghost Rink"},
    {"plate_gospel", "Plate Gospel"},
    {"smoky", "Smoky Club"},
    {"industrial", "Industrial"},
    {"silk", "Silk Pad"},
    {"kosmische", "Kosmische Drone"},
    {"vibrato_flute", "Vibrato Flute"},
};

// Checks the per-index accessors and the array accessors against the same row, so that both views
// of the bank agree.
TEST(FactoryBank, IdsAndNamesAreThePresetSelectorValues) {
    // Checked at compile time: a row added to the table but not to the bank, or the other way
    // round, stops the build instead of reading past either array.
    static_assert(std::size(selector_values) == FactoryPreset::count);
    for (std::size_t i = 0; i < FactoryPreset::count; ++i) {
        // Tags every failure inside this iteration with the preset index.
        SCOPED_TRACE(i);
        EXPECT_EQ(FactoryPreset::id(i), selector_values[i].id);
        EXPECT_EQ(FactoryPreset::name(i), selector_values[i].name);
        EXPECT_EQ(FactoryPreset::ids()[i], selector_values[i].id);
        EXPECT_EQ(FactoryPreset::names()[i], selector_values[i].name);
        // Ids are unique: each one leads back to its own index.
        EXPECT_EQ(FactoryPreset::index_of(selector_values[i].id), i);
    }
}

TEST(FactoryBank, IndexOfUnknownIdIsNothing) {
    // index_of is expected to match ids exactly. The empty string, a capitalised id, a trailing
    // space, a suffix and a display name must all give an empty optional.
    for (std::string_view id : {"", "Init", "init ", "jazz2", "Full Organ"}) {
        EXPECT_FALSE(FactoryPreset::index_of(id).has_value()) << id;
    }
}

// Outer position is the category code, from 0 to 12, in the order of category_name. For example,
// Organ Bass at index 21 sits under code 1 (Bass). Codes 6 (Percussion) and 9 (Vocal) have no
// factory presets.
TEST(FactoryBank, CategoriesGroupThePresetsInBrowserOrder) {
    // Presets of each category, in bank order.
    const std::vector<std::vector<std::size_t>> expected{
        {0},
        {21, 43, 44},
        {9, 31, 34, 46, 54},
        {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16,
         19, 20, 22, 23, 24, 26, 27, 39, 41, 42, 45, 47, 48, 49, 50},
        {28},
        {36, 37},
        {},
        {18, 38},
        {17},
        {},
        {30, 40, 52},
        {29, 53},
        {25, 32, 33, 35, 51},
    };
    // Guards the comparison below: a missing or extra category row would otherwise show up only as
    // a confusing vector mismatch.
    ASSERT_EQ(expected.size(), kPresetCategoryCount);
    std::vector<std::vector<std::size_t>> grouped(kPresetCategoryCount);
    for (std::size_t i = 0; i < FactoryPreset::count; ++i) {
        // The category's underlying code is used directly as the bucket index.
        const auto code = static_cast<std::size_t>(FactoryPreset::category(i));
        // ASSERT rather than EXPECT: it stops the test before push_back would index past the
        // buckets.
        ASSERT_LT(code, kPresetCategoryCount) << "preset " << i;
        grouped[code].push_back(i);
    }
    // Because i rises, each bucket fills in bank order, so this checks both membership and order
    // within each category.
    EXPECT_EQ(grouped, expected);
    EXPECT_EQ(FactoryPreset::category(0), PresetCategory::Init);
}

// The names array is indexed by category code, so its order must follow the enum's codes.
TEST(FactoryBank, CategoryNames) {
    const std::string_view names[] = {"Init", "Bass",       "Lead",    "Keys",  "Pluck",
                                      "Bell", "Percussion", "Strings", "Brass", "Vocal",
                                      "Pad",  "Drone",      "FX"};
    for (std::uint8_t code = 0; code < kPresetCategoryCount; ++code) {
        EXPECT_EQ(category_name(static_cast<PresetCategory>(code)), names[code]);
    }
    EXPECT_EQ(category_name(PresetCategory::FX), "FX");
    // 13 is one past FX (code 12). The test expects it, and kAllCategories cast to a category, to
    // give an empty name rather than a real one.
    EXPECT_EQ(category_name(static_cast<PresetCategory>(13)), "");
    EXPECT_EQ(category_name(static_cast<PresetCategory>(kAllCategories)), "");
}

// 55 is the first index past the 55-preset bank. All three indexes must answer exactly as index 0
// does, for the record, id, name and category.
TEST(FactoryBank, IndexPastTheBankAnswersForInit) {
    for (std::size_t index : {std::size_t{55}, std::size_t{255}, std::size_t{1} << 40}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(FactoryPreset::record(index), FactoryPreset::record(0));
        EXPECT_EQ(FactoryPreset::id(index), "init");
        EXPECT_EQ(FactoryPreset::name(index), "Init");
        EXPECT_EQ(FactoryPreset::category(index), PresetCategory::Init);
    }
}

// Each digit gives one drawbar level. A short string pads the rest with 0, as "86" becomes 8,6 and
// seven zeros. Characters past the ninth are ignored, as the trailing 1 of "8888888881" is
// dropped.
TEST(ParseRegistration, EachCharacterIsOneLevel) {
    using Levels = std::array<std::uint8_t, 9>;
    EXPECT_EQ(parse_registration("888000000"), (Levels{8, 8, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(parse_registration("012345678"), (Levels{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(parse_registration("86"), (Levels{8, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(parse_registration("8888888881"), (Levels{8, 8, 8, 8, 8, 8, 8, 8, 8}));
}

// Init's record is where the organ and effect parameters take their defaults.
TEST(FactoryBank, InitRecordHoldsTheParameterDefaults) {
    // Index 0 is Init, as the selector table's first row shows.
    const PresetRecord init = FactoryPreset::record(0);
    using Levels = std::array<std::uint8_t, 9>;
    EXPECT_EQ(init.upper, (Levels{8, 8, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(init.lower, (Levels{8, 3, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(init.pedal, (std::array<std::uint8_t, 2>{8, 0}));
    EXPECT_FALSE(init.perc_on);
    EXPECT_TRUE(init.perc_third);
    EXPECT_FALSE(init.perc_soft);
    EXPECT_TRUE(init.perc_fast);
    EXPECT_EQ(init.click, 0.5f);
    EXPECT_EQ(init.gain_db, 0.0f);
    EXPECT_TRUE(init.vintage);
    EXPECT_TRUE(init.key_comp);

    const EffectSettings& fx = init.effects;
    // field is only a label, so that a failing loop iteration names the parameter it checked.
    struct Default {
        const char* field;
        float value;
        float expected;
    };
    // Field order follows effect_ranges below, which makes a default easy to hold against its
    // range.
    const Default defaults[] = {
        {"dist_drive", fx.distortion.drive, 1.0f},
        {"dist_tone", fx.distortion.tone, 0.5f},
        {"dist_mix", fx.distortion.mix, 0.0f},
        {"dist_bias", fx.distortion.bias, 0.0f},
        {"dist_low_cut", fx.distortion.low_cut_hz, 20.0f},
        {"dist_presence", fx.distortion.presence_db, 0.0f},
        {"dist_xover", fx.distortion.crossover_hz, 150.0f},
        {"dist_keep", fx.distortion.keep, 0.0f},
        {"chorus_rate", fx.chorus.rate_hz, 0.6f},
        {"chorus_depth", fx.chorus.depth_ms, 4.0f},
        {"chorus_delay", fx.chorus.delay_ms, 12.0f},
        {"chorus_mix", fx.chorus.mix, 0.0f},
        {"chorus_spread", fx.chorus.spread, 1.0f},
        {"chorus_phase", fx.chorus.phase_deg, 90.0f},
        {"chorus_tone", fx.chorus.tone_hz, 20000.0f},
        {"chorus_drift", fx.chorus.drift, 0.0f},
        {"delay_time", fx.delay.time_s, 0.3f},
        {"delay_feedback", fx.delay.feedback, 0.35f},
        {"delay_mix", fx.delay.mix, 0.0f},
        {"delay_low_cut", fx.delay.low_cut_hz, 20.0f},
        {"delay_high_cut", fx.delay.high_cut_hz, 20000.0f},
        {"reverb_size", fx.reverb.size, 0.6f},
        {"reverb_damp", fx.reverb.damp, 0.5f},
        {"reverb_width", fx.reverb.width, 0.8f},
        {"reverb_mix", fx.reverb.mix, 0.1f},
        {"flanger_rate", fx.flanger.rate_hz, 0.25f},
        {"flanger_depth", fx.flanger.depth_ms, 2.0f},
        {"flanger_delay", fx.flanger.delay_ms, 3.0f},
        {"flanger_feedback", fx.flanger.feedback, 0.5f},
        {"flanger_mix", fx.flanger.mix, 0.0f},
        {"flanger_phase", fx.flanger.phase_deg, 180.0f},
        {"flanger_damp", fx.flanger.damp_hz, 20000.0f},
        {"fxfilter_cutoff", fx.filter.cutoff_hz, 2000.0f},
        {"fxfilter_res", fx.filter.resonance, 0.2f},
        {"fxfilter_mix", fx.filter.mix, 0.0f},
        {"eq_low_cut", fx.eq.low_cut_hz, 20.0f},
        {"eq_low_freq", fx.eq.low_freq_hz, 120.0f},
        {"eq_low_gain", fx.eq.low_gain_db, 0.0f},
        {"eq_mid_freq", fx.eq.mid_freq_hz, 1000.0f},
        {"eq_mid_gain", fx.eq.mid_gain_db, 0.0f},
        {"eq_mid_q", fx.eq.mid_q, 1.0f},
        {"eq_high_freq", fx.eq.high_freq_hz, 6000.0f},
        {"eq_high_gain", fx.eq.high_gain_db, 0.0f},
        {"eq_high_cut", fx.eq.high_cut_hz, 20000.0f},
        {"eq_mix", fx.eq.mix, 0.0f},
        {"rotary_distance", fx.rotary.distance_m, 0.6f},
        {"rotary_spread", fx.rotary.spread_deg, 120.0f},
        {"rotary_balance", fx.rotary.balance, 0.0f},
        {"rotary_mix", fx.rotary.mix, 1.0f},
    };
    // EXPECT_EQ compares floats exactly, so each stored default must equal its literal bit for
    // bit, not just come close.
    for (const Default& d : defaults) {
        EXPECT_EQ(d.value, d.expected) << d.field;
    }
    // Rotary speed codes run 0 Stop, 1 Slow, 2 Fast, as the small-settings test below also pins.
    EXPECT_EQ(fx.rotary.speed, 1); // Slow
    EXPECT_FALSE(fx.rotary.brake);
    EXPECT_EQ(fx.chorus.voices, 2);
    EXPECT_EQ(static_cast<int>(fx.filter.mode), 0); // Lowpass
    EXPECT_EQ(static_cast<int>(fx.delay.type), 0);  // Digital
    EXPECT_EQ(fx.distortion.shape, 0);              // Soft
    EXPECT_EQ(fx.reverb.algorithm, 0);              // Room
    EXPECT_EQ(fx.chorus.shape, 0);                  // Sine
    EXPECT_EQ(fx.flanger.shape, 0);                 // Sine
}

// Full Organ, index 1, pulls every upper drawbar to 8 and lowers gain to -7.2 dB.
TEST(FactoryBank, FullOrganRecord) {
    const PresetRecord full = FactoryPreset::record(1);
    EXPECT_EQ(full.upper, (std::array<std::uint8_t, 9>{8, 8, 8, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(full.pedal, (std::array<std::uint8_t, 2>{8, 6}));
    EXPECT_EQ(full.gain_db, -7.2f);
}

// Each effect's mix, the single field that says whether a preset uses it.
float mix_of(const EffectSettings& fx, std::size_t effect) {
    const float mixes[] = {fx.filter.mix, fx.distortion.mix, fx.chorus.mix, fx.flanger.mix,
                           fx.delay.mix,  fx.reverb.mix,     fx.eq.mix,     fx.rotary.mix};
    return mixes[effect];
}

// Init's reverb mix is 0.1 and its rotary mix 1.0, while every other mix is 0. That gives slots 5
// and 7 as the only true entries.
TEST(FactoryBank, InitUsesOnlyReverbAndRotary) {
    const EffectSettings fx = FactoryPreset::record(0).effects;
    // Indexed in mix_of's slot order: slot 5 is reverb and slot 7 is rotary.
    const bool in_use[] = {false, false, false, false, false, true, false, true};
    for (std::size_t effect = 0; effect < 8; ++effect) {
        EXPECT_EQ(mix_of(fx, effect) > 0.0f, in_use[effect]) << "effect " << effect;
    }
}

// Bounds are inclusive at both ends; field names the parameter in failure output.
struct FloatRange {
    const char* field;
    float value;
    float min;
    float max;
};

// Each float of a record with the range of the effect parameter it loads.
std::vector<FloatRange> effect_ranges(const EffectSettings& fx) {
    return {
        {"dist_drive", fx.distortion.drive, 1.0f, 20.0f},
        {"dist_tone", fx.distortion.tone, 0.0f, 1.0f},
        {"dist_mix", fx.distortion.mix, 0.0f, 1.0f},
        {"dist_bias", fx.distortion.bias, -1.0f, 1.0f},
        {"dist_low_cut", fx.distortion.low_cut_hz, 20.0f, 800.0f},
        {"dist_presence", fx.distortion.presence_db, 0.0f, 12.0f},
        {"dist_xover", fx.distortion.crossover_hz, 60.0f, 500.0f},
        {"dist_keep", fx.distortion.keep, 0.0f, 1.0f},
        {"chorus_rate", fx.chorus.rate_hz, 0.05f, 10.0f},
        {"chorus_depth", fx.chorus.depth_ms, 0.0f, 15.0f},
        {"chorus_delay", fx.chorus.delay_ms, 1.0f, 25.0f},
        {"chorus_mix", fx.chorus.mix, 0.0f, 1.0f},
        {"chorus_spread", fx.chorus.spread, 0.0f, 1.0f},
        {"chorus_phase", fx.chorus.phase_deg, 0.0f, 180.0f},
        {"chorus_tone", fx.chorus.tone_hz, 1000.0f, 20000.0f},
        {"chorus_drift", fx.chorus.drift, 0.0f, 1.0f},
        {"delay_time", fx.delay.time_s, 0.02f, 2.0f},
        {"delay_feedback", fx.delay.feedback, 0.0f, 0.95f},
        {"delay_mix", fx.delay.mix, 0.0f, 1.0f},
        {"delay_low_cut", fx.delay.low_cut_hz, 20.0f, 2000.0f},
        {"delay_high_cut", fx.delay.high_cut_hz, 500.0f, 20000.0f},
        {"reverb_size", fx.reverb.size, 0.0f, 1.0f},
        {"reverb_damp", fx.reverb.damp, 0.0f, 1.0f},
        {"reverb_width", fx.reverb.width, 0.0f, 1.0f},
        {"reverb_mix", fx.reverb.mix, 0.0f, 1.0f},
        {"flanger_rate", fx.flanger.rate_hz, 0.05f, 10.0f},
        {"flanger_depth", fx.flanger.depth_ms, 0.1f, 7.0f},
        {"flanger_delay", fx.flanger.delay_ms, 1.0f, 15.0f},
        {"flanger_feedback", fx.flanger.feedback, -0.95f, 0.95f},
        {"flanger_mix", fx.flanger.mix, 0.0f, 1.0f},
        {"flanger_phase", fx.flanger.phase_deg, 0.0f, 180.0f},
        {"flanger_damp", fx.flanger.damp_hz, 500.0f, 20000.0f},
        {"fxfilter_cutoff", fx.filter.cutoff_hz, 20.0f, 20000.0f},
        {"fxfilter_res", fx.filter.resonance, 0.0f, 1.0f},
        {"fxfilter_mix", fx.filter.mix, 0.0f, 1.0f},
        {"eq_low_cut", fx.eq.low_cut_hz, 20.0f, 1000.0f},
        {"eq_low_freq", fx.eq.low_freq_hz, 30.0f, 500.0f},
        {"eq_low_gain", fx.eq.low_gain_db, -18.0f, 18.0f},
        {"eq_mid_freq", fx.eq.mid_freq_hz, 100.0f, 10000.0f},
        {"eq_mid_gain", fx.eq.mid_gain_db, -18.0f, 18.0f},
        {"eq_mid_q", fx.eq.mid_q, 0.3f, 8.0f},
        {"eq_high_freq", fx.eq.high_freq_hz, 1000.0f, 16000.0f},
        {"eq_high_gain", fx.eq.high_gain_db, -18.0f, 18.0f},
        {"eq_high_cut", fx.eq.high_cut_hz, 1000.0f, 20000.0f},
        {"eq_mix", fx.eq.mix, 0.0f, 1.0f},
        {"rotary_distance", fx.rotary.distance_m, 0.4f, 2.0f},
        {"rotary_spread", fx.rotary.spread_deg, 0.0f, 180.0f},
        {"rotary_balance", fx.rotary.balance, -1.0f, 1.0f},
        {"rotary_mix", fx.rotary.mix, 0.0f, 1.0f},
    };
}

TEST(FactoryBank, EveryRecordLiesInsideItsParameterRanges) {
    for (std::size_t i = 0; i < FactoryPreset::count; ++i) {
        SCOPED_TRACE(FactoryPreset::name(i));
        const PresetRecord r = FactoryPreset::record(i);
        const std::vector<FloatRange> ranges = effect_ranges(r.effects);
        // 49 is the number of entries above. The check catches an entry dropped or duplicated
        // while the list is edited, which would otherwise quietly narrow what the test covers.
        ASSERT_EQ(ranges.size(), 49u);
        for (const FloatRange& range : ranges) {
            // Written as one boolean rather than EXPECT_GE/LE, so that a NaN, which fails both
            // comparisons, is still reported.
            EXPECT_TRUE(range.value >= range.min && range.value <= range.max)
                << range.field << " = " << range.value;
        }
        EXPECT_TRUE(r.click >= 0.0f && r.click <= 1.0f) << r.click;
        // The gain parameter spans -60 dB .. +12 dB.
        EXPECT_TRUE(r.gain_db >= -60.0f && r.gain_db <= 12.0f) << r.gain_db;
        // Drawbar levels run from 0 to 8, the same scale parse_registration produces from digits.
        for (std::uint8_t level : r.upper) {
            EXPECT_LE(level, 8);
        }
        for (std::uint8_t level : r.lower) {
            EXPECT_LE(level, 8);
        }
        for (std::uint8_t level : r.pedal) {
            EXPECT_LE(level, 8);
        }
        // Chorus voices run from 1 to 4. The remaining codes are checked only against their upper
        // bound, because they are unsigned or start at 0.
        EXPECT_GE(r.effects.chorus.voices, 1);
        EXPECT_LE(r.effects.chorus.voices, 4);
        EXPECT_LE(r.effects.rotary.speed, 2);
        EXPECT_LE(static_cast<int>(r.effects.filter.mode), 3);
        EXPECT_LE(static_cast<int>(r.effects.delay.type), 3);
        EXPECT_LE(r.effects.distortion.shape, 2);
        EXPECT_LE(r.effects.reverb.algorithm, 2);
        EXPECT_LE(r.effects.chorus.shape, 1);
        EXPECT_LE(r.effects.flanger.shape, 1);
        // Every factory record is expected to turn on vintage and key_comp and to leave the rotary
        // brake off, whatever else it changes.
        EXPECT_TRUE(r.vintage);
        EXPECT_TRUE(r.key_comp);
        EXPECT_FALSE(r.effects.rotary.brake);
    }
}

// Every named value of the small settings that the bank uses, through a preset
// that uses it, so that no value name maps to the wrong code.
TEST(FactoryBank, SmallSettingsCarryTheirValueCodes) {
    using Code = int (*)(const EffectSettings&);
    // Captureless lambdas convert to the Code function pointer. The explicit -> int is needed
    // where the field is not already an int, because otherwise the deduced return type would not
    // match Code.
    const Code rotary_speed = [](const EffectSettings& s) -> int { return s.rotary.speed; };
    const Code filter_mode = [](const EffectSettings& s) {
        return static_cast<int>(s.filter.mode);
    };
    const Code delay_type = [](const EffectSettings& s) { return static_cast<int>(s.delay.type); };
    const Code dist_shape = [](const EffectSettings& s) -> int { return s.distortion.shape; };
    const Code reverb_type = [](const EffectSettings& s) -> int { return s.reverb.algorithm; };
    const Code flanger_shape = [](const EffectSettings& s) -> int { return s.flanger.shape; };
    const Code chorus_voices = [](const EffectSettings& s) -> int { return s.chorus.voices; };
    struct Case {
        std::size_t preset;
        Code code_of;
        int code;
    };
    // Each case names one preset that uses a value other than the default. Together with Init's
    // defaults, this reaches every named code listed here.
    const Case cases[] = {
        {8, rotary_speed, 0},   // Church: Stop
        {3, rotary_speed, 2},   // Blues: Fast
        {51, filter_mode, 1},   // Industrial: Highpass
        {33, filter_mode, 2},   // AM Radio: Bandpass
        {28, delay_type, 1},    // Dub Skank: Ping-Pong
        {27, delay_type, 2},    // Tape Echo Gospel: Tape
        {47, delay_type, 3},    // BBD Ballad: BBD
        {31, dist_shape, 1},    // Fuzz Lead: Hard
        {32, dist_shape, 2},    // Fold Grit: Fold
        {14, reverb_type, 1},   // Ballpark: Hall
        {36, reverb_type, 2},   // Bubble Echo: Plate
        {26, flanger_shape, 1}, // Psych Swirl: Triangle
        {45, chorus_voices, 1}, // Lo-fi Cassette
        {30, chorus_voices, 3}, // Frozen Hall
        {37, chorus_voices, 4}, // Glass Bells
    };
    // Streams the preset name, so that a failure shows which preset carried the wrong code.
    for (const Case& c : cases) {
        EXPECT_EQ(c.code_of(FactoryPreset::record(c.preset).effects), c.code)
            << FactoryPreset::name(c.preset);
    }
}

} // namespace
} // namespace tavlin::presets
