/*
 * Tests the float parameter builders through their text round trips. It covers off-capable
 * frequencies at either end, skewed frequency display and note-name input, millisecond formatting
 * and parsing, and the unit and EQ gain parameters. The second test pins down that an on value
 * shown as the off frequency, once typed back, stays on and displays the same text.
 */
#include "kelvar_dsp/params/fx/param_builders.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp::params::fx {
namespace {

TEST(FxParamBuilders, FrequencyWithOffAtEitherEnd) {
    // The low cut is off at its bottom end (off equals min). The high cut is off at its top end
    // (off 20000 above min 1000).
    const ContinuousParameter low_cut =
        freq_param_with_off("EQ Low Cut", 20.0f, 20.0f, 1000.0f, 20.0f);
    const ContinuousParameter high_cut =
        freq_param_with_off("EQ High Cut", 20000.0f, 1000.0f, 20000.0f, 20000.0f);
    EXPECT_EQ(low_cut.value_to_text(20.0f, true), "Off");
    EXPECT_EQ(low_cut.value_to_text(21.0f, true), "21 Hz");
    EXPECT_EQ(high_cut.value_to_text(20000.0f, true), "Off");
    // 19999 Hz is still on but rounds to "20.0 kHz" in the display.
    EXPECT_EQ(high_cut.value_to_text(19999.0f, true), "20.0 kHz");
    EXPECT_EQ(high_cut.value_to_text(1000.0f, true), "1.0 kHz");

    for (const char* off : {"OFF", " off ", "Off"}) {
        EXPECT_FLOAT_EQ(*low_cut.text_to_value(off), 20.0f) << off;
        EXPECT_FLOAT_EQ(*high_cut.text_to_value(off), 20000.0f) << off;
    }
    EXPECT_FLOAT_EQ(*high_cut.text_to_value("5 kHz"), 5000.0f);
    // A partial word and a repeated word are neither "off" nor a number, so both give no value.
    EXPECT_FALSE(high_cut.text_to_value("of").has_value());
    EXPECT_FALSE(high_cut.text_to_value("off off").has_value());
}

// A value just inside the off point shows as the off frequency; typing that text back
// must keep the filter on and show the same text again.
TEST(FxParamBuilders, OffFrequencyTypedAsNumberStaysOn) {
    const ContinuousParameter low_cut =
        freq_param_with_off("EQ Low Cut", 20.0f, 20.0f, 1000.0f, 20.0f);
    const ContinuousParameter high_cut =
        freq_param_with_off("EQ High Cut", 20000.0f, 1000.0f, 20000.0f, 20000.0f);
    struct Case {
        const ContinuousParameter& parameter;
        float inside;
        const char* shown;
    };
    // 20.3 Hz displays as "20 Hz". Parsing "20 Hz" gives the float just above 20, so the text
    // shown after the round trip is "20 Hz" again, not "Off".
    for (const Case& c : {Case{low_cut, 20.3f, "20 Hz"}, Case{high_cut, 19999.7f, "20.0 kHz"}}) {
        const std::string text = c.parameter.value_to_text(c.inside, true);
        EXPECT_EQ(text, c.shown);
        // Text goes to normalized and then to plain, the path a host takes when the user types a
        // value.
        const float typed = c.parameter.preview_plain(*c.parameter.text_to_normalized(text));
        EXPECT_EQ(c.parameter.value_to_text(typed, true), text);
    }
}

TEST(FxParamBuilders, FrequencySkewAndText) {
    const ContinuousParameter cutoff = freq_param("Filter Cutoff", 2000.0f, 20.0f, 20000.0f);
    EXPECT_FLOAT_EQ(cutoff.preview_plain(0.5f), 1268.75f);
    EXPECT_EQ(cutoff.normalized_to_text(0.5f, true), "1.3 kHz");
    EXPECT_EQ(cutoff.display(), "2.0 kHz");
    EXPECT_FLOAT_EQ(*cutoff.text_to_value("A4"), 440.0f);
}

TEST(FxParamBuilders, Milliseconds) {
    EXPECT_EQ(format_ms(0.25f), "250");
    EXPECT_EQ(format_ms(0.1f), "100");
    EXPECT_EQ(format_ms(0.0f), "0");
    EXPECT_EQ(format_ms(0.0125f), "12"); // an exact half goes to the even neighbour
    // 13.5 ms goes up to the even neighbour 14, while 12.5 goes down to 12.
    EXPECT_EQ(format_ms(0.0135f), "14");

    for (const char* text : {"100", "100ms", " 100 ms ", "100msms", "+100"}) {
        EXPECT_FLOAT_EQ(*parse_ms(text), 0.1f) << text;
    }
    // "100 MS" and "100 s" keep unit text that parse_float rejects. "1e99" is out of float range.
    for (const char* garbage : {"", "ms", "abc", "100 MS", "100 s", "nan", "1e99"}) {
        EXPECT_FALSE(parse_ms(garbage).has_value()) << garbage;
    }
}

TEST(FxParamBuilders, UnitAndEqGain) {
    const ContinuousParameter mix = unit_param("Reverb Mix", 0.1f);
    EXPECT_EQ(mix.display(), "0.10");
    EXPECT_EQ(mix.smoother().style().kind, platform::params::SmoothingKind::Linear);
    EXPECT_FLOAT_EQ(mix.smoother().style().time_ms, 20.0f);

    const ContinuousParameter gain = eq_gain_param("EQ Low Gain", 0.0f);
    // Normalized 0 is the bottom of the range, -18 dB, and 0.5 is the middle, 0 dB.
    EXPECT_EQ(gain.normalized_to_text(0.0f, true), "-18.00 dB");
    EXPECT_EQ(gain.normalized_to_text(0.5f, true), "0.00 dB");
    EXPECT_FLOAT_EQ(*gain.text_to_value("-3 dB"), -3.0f);
}

} // namespace
} // namespace kelvar_dsp::params::fx
