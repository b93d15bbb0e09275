/*
 * Checks the formatters and parsers against fixed texts and values: rounding edge cases, the -inf
 * gain threshold, the switch from Hz to kHz, note-name pitches, and lists of texts each parser
 * must reject.
 */
#include "platform/param_model/formatters.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace platform::params {
namespace {

TEST(Formatters, RoundedTexts) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    // 0.125 and ±2.5 show halves rounding away from zero. -0.001 shows the minus sign dropped from
    // a zero result. 1e30 prints every digit of the nearest float, which is not exactly 10^30.
    for (const Case& c :
         {Case{0.5f, 2, "0.50"}, Case{440.0f, 1, "440.0"}, Case{-0.001f, 2, "0.00"},
          Case{-0.0f, 0, "0"}, Case{2.5f, 0, "3"}, Case{-2.5f, 0, "-3"}, Case{0.125f, 2, "0.13"},
          Case{0.3f, 3, "0.300"}, Case{20000.0f, 2, "20000.00"},
          Case{1e30f, 2, "1000000015047466219876688855040.00"}}) {
        EXPECT_EQ(format_rounded(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(Formatters, GainInDecibels) {
    EXPECT_EQ(format_gain_db(1.0f, 2), "0.00");
    // 20*log10(0.0631) is about -23.9994, which rounds to -24.00.
    EXPECT_EQ(format_gain_db(0.0631f, 2), "-24.00");
    EXPECT_EQ(format_gain_db(3.981072f, 2), "12.00");
    // 1e-5 sits exactly on the threshold and still formats, as -100.00; anything just below it
    // gives -inf.
    EXPECT_EQ(format_gain_db(1e-5f, 2), "-100.00");
    EXPECT_EQ(format_gain_db(0.99e-5f, 2), "-inf");
    EXPECT_EQ(format_gain_db(0.0f, 2), "-inf");

    EXPECT_FLOAT_EQ(*parse_gain_db("0"), 1.0f);
    EXPECT_FLOAT_EQ(*parse_gain_db(" -6 dB "), std::pow(10.0f, -0.3f));
    EXPECT_FLOAT_EQ(*parse_gain_db("12DB"), std::pow(10.0f, 0.6f));
    EXPECT_EQ(*parse_gain_db("-inf"), 0.0f);
    EXPECT_EQ(*parse_gain_db("-INF dB"), 0.0f);
    EXPECT_EQ(*parse_gain_db("-100"), 0.0f);
    EXPECT_FLOAT_EQ(*parse_gain_db("-99.9"), std::pow(10.0f, -99.9f / 20.0f));
    for (const char* garbage : {"", "dB", "abc", "inf", "nan", "1 2", "--3", "-inf5"}) {
        EXPECT_FALSE(parse_gain_db(garbage).has_value()) << garbage;
    }
}

TEST(Formatters, HertzAndKilohertz) {
    EXPECT_EQ(format_hz_khz(20.0f, 0), "20 Hz");
    EXPECT_EQ(format_hz_khz(999.4f, 0), "999 Hz");
    // 999.5 rounds to 1000 and so switches to kHz: 0.9995 printed with one decimal gives 1.0.
    EXPECT_EQ(format_hz_khz(999.5f, 0), "1.0 kHz");
    EXPECT_EQ(format_hz_khz(1268.75f, 0), "1.3 kHz");
    EXPECT_EQ(format_hz_khz(19999.0f, 0), "20.0 kHz");
    EXPECT_EQ(format_hz_khz(440.0f, 2), "440.00 Hz");
    EXPECT_EQ(format_hz_khz(1500.0f, 2), "1.50 kHz");

    struct Case {
        const char* text;
        float hz;
    };
    // C#4 is note 61, 8 semitones below A4: 440 * 2^(-8/12) ≈ 277.18. "A4,-1200" drops a full
    // octave to 220.
    for (const Case& c : {Case{"440", 440.0f}, Case{" 440 Hz ", 440.0f}, Case{"1.3kHz", 1300.0f},
                          Case{"1.3 KHZ", 1300.0f}, Case{"20hz", 20.0f}, Case{"A4", 440.0f},
                          Case{"a5", 880.0f}, Case{"A3", 220.0f}, Case{"C#4", 277.182617f},
                          Case{"A4, 100", 466.163757f}, Case{"A4,-1200", 220.0f}}) {
        const std::optional<float> hz = parse_hz_khz(c.text);
        ASSERT_TRUE(hz.has_value()) << c.text;
        EXPECT_NEAR(*hz, c.hz, c.hz * 1e-6f) << c.text;
    }
    // "A2147483646" reads as an octave, but its note number overflows 32 bits. "Ab4" fails because
    // flats are not accepted. "A 4" and "A+4" fail because the octave must follow the name
    // directly.
    for (const char* garbage :
         {"", "Hz", "kHz", "H4", "A", "A#", "A 4", "A4,", "A4, x", "4A", "A4 5", "nan", "inf Hz",
          "A99999999999", "A2147483646", "Ab4", "A4 Hz", "1e39", "A+4"}) {
        EXPECT_FALSE(parse_hz_khz(garbage).has_value()) << garbage;
    }
}

TEST(Formatters, NoteNames) {
    EXPECT_EQ(parse_note_name("C3"), 48);
    EXPECT_EQ(parse_note_name("C#3"), 49);
    EXPECT_EQ(parse_note_name(" c2 "), 36);
    EXPECT_EQ(parse_note_name("C-1"), 0);
    // (-2 + 1) * 12 + 11 = -1, so note numbers may be negative.
    EXPECT_EQ(parse_note_name("B-2"), -1);
    EXPECT_FALSE(parse_note_name("C").has_value());
    EXPECT_FALSE(parse_note_name("#3").has_value());
    EXPECT_FALSE(parse_note_name("C3x").has_value());
}

} // namespace
} // namespace platform::params
