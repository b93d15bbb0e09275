/*
 * Checks the note and channel formatters against fixed texts, and checks that each parser reads
 * them back, including extreme and malformed input.
 */
#include "tavlin/params/organ_formatters.hpp"

#include <climits>
#include <gtest/gtest.h>

namespace tavlin::params {
namespace {

TEST(OrganFormatters, NoteNames) {
    struct Case {
        std::int32_t note;
        const char* text;
    };
    // INT32_MAX and INT32_MIN exercise the 64-bit floor division: 2147483647 / 12 = 178956970
    // remainder 7, which gives octave 178956969 and pitch G.
    for (const Case& c :
         {Case{48, "C3"}, Case{49, "C#3"}, Case{36, "C2"}, Case{69, "A4"}, Case{0, "C-1"},
          Case{11, "B-1"}, Case{-1, "B-2"}, Case{-12, "C-2"}, Case{-13, "B-3"},
          Case{INT32_MAX, "G178956969"}, Case{INT32_MIN, "E-178956972"}}) {
        EXPECT_EQ(format_note_name(c.note), c.text) << c.note;
        EXPECT_EQ(parse_note_name_or_number(c.text), c.note) << c.text;
    }
    EXPECT_EQ(parse_note_name_or_number(" 49 "), 49);
    // Neither the note-name parser nor the integer parser accepts "H3".
    EXPECT_FALSE(parse_note_name_or_number("H3").has_value());
}

TEST(OrganFormatters, LowerSplitAndChannels) {
    EXPECT_EQ(format_lower_split(36), "Off");
    EXPECT_EQ(format_lower_split(-5), "Off");
    EXPECT_EQ(format_lower_split(37), "C#2");
    EXPECT_EQ(format_lower_split(84), "C6");
    EXPECT_EQ(parse_lower_split(" OFF "), 36);
    EXPECT_EQ(parse_lower_split("C6"), 84);

    EXPECT_EQ(format_channel(0), "Off");
    EXPECT_EQ(format_channel(2), "Ch 2");
    EXPECT_EQ(format_channel(16), "Ch 16");
    for (const char* text : {"Ch 7", "ch7", "CH  7", "7", "+7"}) {
        EXPECT_EQ(parse_channel(text), 7) << text;
    }
    EXPECT_EQ(parse_channel("off"), 0);
    // Signed numbers after the prefix, a bare prefix, longer words, empty text and a partial "off"
    // must all be refused.
    for (const char* garbage : {"Ch", "Ch -1", "Ch +1", "Ch x", "Channel 2", "", "of"}) {
        EXPECT_FALSE(parse_channel(garbage).has_value()) << garbage;
    }
}

} // namespace
} // namespace tavlin::params
