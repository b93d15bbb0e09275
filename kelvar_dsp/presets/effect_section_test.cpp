/*
 * Exercises reading and writing of the effect section. It covers the defaults that absent optional
 * keys take, the messages of failing reads and which key decides them, the clamping of the voice
 * count, the name readers and writers, and a round trip of pseudo-random settings that must come
 * back bit for bit.
 */
#include "kelvar_dsp/presets/effect_section.hpp"
#include "kelvar_dsp/presets/preset_document.hpp"
#include "kelvar_dsp/testing/effects/setting_floats.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kelvar_dsp::presets {
namespace {

// The 14 keys a text must hold.
constexpr const char* kRequired =
    "dist_drive = 2\ndist_tone = 0.25\ndist_mix = 0.5\n"
    "chorus_rate = 1\nchorus_depth = 3\nchorus_delay = 7\nchorus_mix = 0.75\n"
    "delay_time = 0.2\ndelay_feedback = 0.4\ndelay_mix = 0.3\n"
    "reverb_size = 0.9\nreverb_damp = 0.1\nreverb_width = 0.7\nreverb_mix = 0.6\n";

// Puts a header line "h" in front of the body and passes "h" as the expected header, so tests
// supply only key lines; a parse failure is reported and yields empty fields.
PresetFields fields_of(const std::string& body) {
    auto parsed = parse_preset_text("h\n" + body, "h");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? parsed.value() : PresetFields{};
}

// Splits on newlines; a trailing newline adds no empty entry, so a section of 58 lines gives 58
// entries.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(EffectSection, MissingOptionalKeysTakeTheirDefaults) {
    const auto read = read_effect_settings(fields_of(kRequired));
    ASSERT_TRUE(read.ok()) << read.error();
    const EffectSettings& s = read.value();
    EXPECT_EQ(s.distortion.drive, 2.0f);
    EXPECT_EQ(s.reverb.mix, 0.6f);
    // Init's values, but the rotary left out of a text is switched off.
    EffectSettings expected = s;
    expected.distortion.shape = 0;
    expected.distortion.bias = 0.0f;
    expected.distortion.low_cut_hz = 20.0f;
    expected.distortion.presence_db = 0.0f;
    expected.distortion.crossover_hz = 150.0f;
    expected.distortion.keep = 0.0f;
    expected.chorus.voices = 2;
    expected.chorus.spread = 1.0f;
    expected.chorus.shape = 0;
    expected.chorus.phase_deg = 90.0f;
    expected.chorus.tone_hz = 20000.0f;
    expected.chorus.drift = 0.0f;
    expected.delay.type = effects::DelayType::Digital;
    expected.delay.low_cut_hz = 20.0f;
    expected.delay.high_cut_hz = 20000.0f;
    expected.reverb.algorithm = 0;
    expected.flanger.rate_hz = 0.25f;
    expected.flanger.depth_ms = 2.0f;
    expected.flanger.delay_ms = 3.0f;
    expected.flanger.feedback = 0.5f;
    expected.flanger.mix = 0.0f;
    expected.flanger.shape = 0;
    expected.flanger.phase_deg = 180.0f;
    expected.flanger.damp_hz = 20000.0f;
    expected.filter.mode = effects::filter::FilterMode::Lowpass;
    expected.filter.cutoff_hz = 2000.0f;
    expected.filter.resonance = 0.2f;
    expected.filter.mix = 0.0f;
    expected.eq.low_cut_hz = 20.0f;
    expected.eq.low_freq_hz = 120.0f;
    expected.eq.low_gain_db = 0.0f;
    expected.eq.mid_freq_hz = 1000.0f;
    expected.eq.mid_gain_db = 0.0f;
    expected.eq.mid_q = 1.0f;
    expected.eq.high_freq_hz = 6000.0f;
    expected.eq.high_gain_db = 0.0f;
    expected.eq.high_cut_hz = 20000.0f;
    expected.eq.mix = 0.0f;
    // Rotary speed 1 is "Slow" in the speed names.
    expected.rotary.speed = 1;
    expected.rotary.brake = false;
    expected.rotary.distance_m = 0.6f;
    expected.rotary.spread_deg = 120.0f;
    expected.rotary.balance = 0.0f;
    expected.rotary.mix = 0.0f;
    EXPECT_EQ(s, expected);
}

TEST(EffectSection, ReadErrorsAndValues) {
    struct Case {
        std::string extra; // appended after the required keys (later lines win)
        std::string message;
    };
    // Each extra text follows the required keys. In the reverb_type case the trimmed "Plate" reads
    // fine, so only the lowercase "notch" fails. In the dist_shape case the empty chorus_rate
    // replaces a valid required value, yet dist_shape decides because it comes first in section
    // order.
    const Case failures[] = {
        {"chorus_voices = 2.5\n", "chorus_voices: invalid digit found in string"},
        {"delay_type = Ping-Pong\n", "unknown delay_type: Ping-Pong"},
        {"delay_type = pingpong\n", "unknown delay_type: pingpong"},
        {"rotary_speed = slow\n", "unknown rotary_speed: slow"},
        {"rotary_brake = 1\n", "rotary_brake: expected true/false, got 1"},
        {"dist_bias =\n", "dist_bias: cannot parse float from empty string"},
        {"dist_shape =\n", "unknown dist_shape: "},
        {"reverb_type = Plate \t# spaces trimmed, case kept\nfxfilter_mode = notch\n",
         "unknown fxfilter_mode: notch"},
        // The first key in section order decides.
        {"dist_shape = Round\nchorus_rate =\n", "unknown dist_shape: Round"},
        {"flanger_shape = Saw\nchorus_shape = Square\n", "unknown chorus_shape: Square"},
    };
    for (const Case& c : failures) {
        const auto read = read_effect_settings(fields_of(kRequired + c.extra));
        ASSERT_FALSE(read.ok()) << c.extra;
        EXPECT_EQ(read.error(), c.message);
    }
    // reverb_mix is the last required key, and leaving it out gives the missing-key message.
    const auto without_reverb_mix =
        read_effect_settings(fields_of("dist_drive = 1\ndist_tone = 1\ndist_mix = 1\n"
                                       "chorus_rate = 1\nchorus_depth = 1\nchorus_delay = 1\n"
                                       "chorus_mix = 1\ndelay_time = 1\ndelay_feedback = 1\n"
                                       "delay_mix = 1\nreverb_size = 1\nreverb_damp = 1\n"
                                       "reverb_width = 1\n"));
    EXPECT_EQ(without_reverb_mix.error(), "missing key: reverb_mix");

    struct Voices {
        const char* text;
        std::uint8_t count;
    };
    // Expected counts after clamping: 7 and 99999 become 4, 0 and -3 become 1, and "+3" is
    // accepted as 3.
    for (const Voices v :
         {Voices{"7", 4}, Voices{"0", 1}, Voices{"-3", 1}, Voices{"+3", 3}, Voices{"99999", 4}}) {
        const auto read =
            read_effect_settings(fields_of(kRequired + std::string("chorus_voices = ") + v.text));
        ASSERT_TRUE(read.ok()) << v.text;
        EXPECT_EQ(read.value().chorus.voices, v.count) << v.text;
    }
    // Floats are taken unchecked (100, -1, nan), and for the repeated delay_type the later line,
    // Bbd, wins.
    const auto taken = read_effect_settings(fields_of(
        kRequired + std::string("eq_mid_q = 100\ndelay_mix = -1\ndelay_type = PingPong\n"
                                "delay_type = Bbd\nflanger_mix = nan\nrotary_brake = true\n")));
    ASSERT_TRUE(taken.ok()) << taken.error();
    EXPECT_EQ(taken.value().eq.mid_q, 100.0f);
    EXPECT_EQ(taken.value().delay.mix, -1.0f);
    EXPECT_EQ(taken.value().delay.type, effects::DelayType::Bbd);
    EXPECT_TRUE(std::isnan(taken.value().flanger.mix));
    EXPECT_TRUE(taken.value().rotary.brake);
}

TEST(EffectSection, NameReaders) {
    const PresetFields fields = fields_of("fxfilter_mode = Notch\nrotary_speed = Fast\n"
                                          "delay_type = PingPong\nreverb_type = Plate\n"
                                          "chorus_shape = Triangle\nflanger_shape = Sine\n");
    EXPECT_EQ(read_filter_mode(fields).value(), FilterMode::Notch);
    EXPECT_EQ(read_rotary_speed(fields).value(), RotarySpeed::Fast);
    EXPECT_EQ(read_delay_type(fields).value(), DelayType::PingPong);
    EXPECT_EQ(read_reverb_type(fields).value(), ReverbKind::Plate);
    EXPECT_EQ(read_lfo_shape(fields, "chorus_shape").value(), LfoShape::Triangle);
    EXPECT_EQ(read_lfo_shape(fields, "flanger_shape").value(), LfoShape::Sine);
    EXPECT_EQ(read_filter_mode(PresetFields{}).error(), "missing key: fxfilter_mode");
    EXPECT_EQ(delay_type_name(DelayType::PingPong), "PingPong");
    EXPECT_EQ(delay_type_name(DelayType::Bbd), "Bbd");
    EXPECT_EQ(dist_shape_name(DistShape::Fold), "Fold");
    // Code 9 is not a rotary speed, so the first name is returned.
    EXPECT_EQ(rotary_speed_name(static_cast<RotarySpeed>(9)), "Stop");
}

// Settings with a float of its own in every field (any bit pattern but NaN,
// infinities included) and every small setting drawn from its codes.
EffectSettings varied_settings(std::uint32_t seed) {
    EffectSettings s;
    std::uint32_t state = seed;
    // A 32-bit xorshift step with shifts 13, 17 and 5; a zero state would stay zero, but each seed
    // the round trip passes is a nonzero number times an odd constant, which is never zero mod
    // 2^32.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (float* field : effects::testing::float_settings(s)) {
        // Raw random bits make any float pattern possible, including subnormals, infinities and
        // negative zero; NaN is replaced because NaN never compares equal, which would break the
        // equality check.
        const float value = std::bit_cast<float>(next());
        *field = std::isnan(value) ? -std::numeric_limits<float>::infinity() : value;
    }
    // Small settings are drawn only from valid codes and voices from 1..4, so writing and reading
    // them gives the same values back.
    s.rotary.speed = static_cast<std::uint8_t>(next() % 3);
    s.rotary.brake = next() % 2 == 1;
    s.chorus.voices = static_cast<std::uint8_t>(1 + next() % 4);
    s.filter.mode = static_cast<effects::filter::FilterMode>(next() % 4);
    s.delay.type = static_cast<effects::DelayType>(next() % 4);
    s.distortion.shape = static_cast<std::uint8_t>(next() % 3);
    s.reverb.algorithm = static_cast<std::uint8_t>(next() % 3);
    s.chorus.shape = static_cast<std::uint8_t>(next() % 2);
    s.flanger.shape = static_cast<std::uint8_t>(next() % 2);
    return s;
}

TEST(EffectSection, WrittenSettingsReadBackBitForBit) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // Multiplying by the odd constant 2654435761 spreads the consecutive seeds 1..200 over the
        // 32-bit range.
        EffectSettings written = varied_settings(seed * 2654435761u);
        std::string section;
        write_effect_settings(section, written);
        const std::vector<std::string> lines = lines_of(section);
        ASSERT_EQ(lines.size(), kEffectKeyCount);
        // rfind with position 0 can only match at the start, so a result of 0 means the line
        // begins with that key.
        EXPECT_EQ(lines.front().rfind("dist_drive = ", 0), 0u);
        EXPECT_EQ(lines.back().rfind("rotary_mix = ", 0), 0u);
        const auto read = read_effect_settings(fields_of(section));
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read.value(), written);
        EffectSettings back = read.value();
        const std::vector<float*> written_floats = effects::testing::float_settings(written);
        const std::vector<float*> read_floats = effects::testing::float_settings(back);
        // 58 keys minus 8 small settings and the brake switch leaves 49 float fields.
        ASSERT_EQ(written_floats.size(), 49u);
        for (std::size_t i = 0; i < written_floats.size(); ++i) {
            // Both zeros are written "0", which reads as +0.
            const float expected = *written_floats[i] == 0.0f ? 0.0f : *written_floats[i];
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*read_floats[i]),
                      std::bit_cast<std::uint32_t>(expected));
        }
    }
}

TEST(EffectSection, WrittenNamesAndSwitch) {
    EffectSettings s;
    s.delay.type = effects::DelayType::PingPong;
    s.rotary.brake = true;
    // 7 lies outside the four filter modes, so the writer falls back to the first name, Lowpass.
    s.filter.mode = static_cast<effects::filter::FilterMode>(7); // no such mode: the first name
    std::string section;
    write_effect_settings(section, s);
    // The newline on each side makes the search match a whole line, not part of a longer one.
    EXPECT_NE(section.find("\ndelay_type = PingPong\n"), std::string::npos);
    EXPECT_NE(section.find("\nrotary_brake = true\n"), std::string::npos);
    EXPECT_NE(section.find("\nfxfilter_mode = Lowpass\n"), std::string::npos);
}

} // namespace
} // namespace kelvar_dsp::presets
