/*
 * Tests for a `TextEngine` built with the default constructor, which registers the embedded fonts
 * with Geist as the default. The tests cover resolving a family and weight to a face, taking
 * glyphs from the fallback font one character at a time, scaling widths by size, centring the
 * baseline in a line box, and per-byte caret offsets.
 */
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

// gtest builds a fresh fixture for each test, so every test starts with its own engine and an
// empty shaping cache.
class TextEngineTest : public ::testing::Test {
protected:
    TextEngine text;
};

TEST_F(TextEngineTest, EmbeddedFontsRegisterByFamilyAndWeight) {
    struct Case {
        FontFace font;
        std::string_view family;
        int weight;
    };
    // A weight with no face of its own resolves to the nearest registered one; for example, Bold
    // gives the 600 face. An unknown family falls back to the default family but keeps the
    // requested weight.
    const Case cases[] = {
        {{"Geist", FontWeight::Regular}, "Geist", 400},
        {{"Geist", FontWeight::Medium}, "Geist", 500},
        {{"Geist", FontWeight::SemiBold}, "Geist", 600},
        {{"Geist", FontWeight::Bold}, "Geist", 600}, // nearest weight
        {{"Geist Mono", FontWeight::Regular}, "Geist Mono", 400},
        {{"Geist Mono", FontWeight::Medium}, "Geist Mono", 500},
        {{"Phosphor", FontWeight::Regular}, "Phosphor", 400},
        {{"No Such Family", FontWeight::Medium}, "Geist", 500}, // the default family
    };
    // The family name is streamed into each failure message, so a failing case shows which font it
    // came from.
    for (const Case& c : cases) {
        std::uint16_t face = text.resolve(c.font);
        EXPECT_EQ(text.face_family(face), c.family) << c.font.family;
        EXPECT_EQ(text.face_weight(face), c.weight) << c.font.family;
    }
}

TEST_F(TextEngineTest, CharactersGeistLacksComeFromTheFallbackGlyphByGlyph) {
    std::uint16_t geist = text.resolve({"Geist", FontWeight::Regular});
    // The two middle characters are ones Geist lacks. The line must come out as four glyphs, one
    // per code point, with only the outer two from the Geist face.
    const ShapedLine& line = text.shape("A\u283F\u2157B", {"Geist", FontWeight::Regular});
    ASSERT_EQ(line.glyphs.size(), 4u);
    EXPECT_EQ(line.glyphs[0].face, geist);
    EXPECT_NE(line.glyphs[1].face, geist);
    EXPECT_NE(line.glyphs[2].face, geist);
    EXPECT_EQ(line.glyphs[3].face, geist);
    // Every character the editor writes has a real glyph somewhere.
    for (std::string_view c : {"⠿", "⅓", "⅔", "⅗", "‹", "›", "→", "±", "×", "·", "–"}) {
        // Shaped alone, each character must give exactly one glyph whose id is not 0, the font's
        // missing-glyph index, and whose advance is positive.
        const ShapedLine& one = text.shape(c, {"Geist", FontWeight::Regular});
        ASSERT_EQ(one.glyphs.size(), 1u) << c;
        EXPECT_NE(one.glyphs[0].glyph, 0u) << c;
        EXPECT_GT(one.advance, 0.0f) << c;
    }
}

TEST_F(TextEngineTest, MeasuresRealAdvancesScaledBySize) {
    float w10 = text.width("Pedals", {"Geist", FontWeight::Regular}, 10.0f);
    float w20 = text.width("Pedals", {"Geist", FontWeight::Regular}, 20.0f);
    // The bounds allow the six letters an average advance between 2.5 (15 / 6) and 7.5 (45 / 6)
    // pixels at size 10.
    EXPECT_GT(w10, 15.0f);
    EXPECT_LT(w10, 45.0f);
    // Positions are in em units, so doubling the size doubles the width.
    EXPECT_NEAR(w20, 2.0f * w10, 1e-3f);
    // A monospaced face gives every character the same advance.
    FontFace mono{"Geist Mono", FontWeight::Regular};
    EXPECT_NEAR(text.width("iiii", mono, 11.0f), text.width("WWWW", mono, 11.0f), 1e-3f);
    EXPECT_GT(text.width("WWWW", {"Geist", FontWeight::Regular}, 11.0f),
              text.width("iiii", {"Geist", FontWeight::Regular}, 11.0f));
}

TEST_F(TextEngineTest, BaselineCentresTheFontsExtentInTheLineBox) {
    FontFace font{"Geist", FontWeight::Regular};
    const ShapedLine& line = text.shape("Hg", font);
    LineMetrics m = text.line_metrics("Hg", font, 10.0f, 13.0f);
    float ascent = line.ascent * 10.0f, descent = line.descent * 10.0f;
    // The gap above the ascent must equal the gap below the descent. For example, with ascent 9
    // and descent 2 in a box of 13, each gap is 1 and the baseline lies at 10.
    EXPECT_NEAR(m.baseline - ascent, 13.0f - (m.baseline + descent), 1e-4f);
    EXPECT_GT(ascent, 7.0f);
    EXPECT_GT(descent, 1.0f);
}

TEST_F(TextEngineTest, CaretOffsetsGrowAcrossTheTextAndRepeatInsideACodePoint) {
    std::string s = "a×b";
    std::vector<float> x = text.caret_offsets(s, {"Geist", FontWeight::Regular}, 12.0f);
    // "a×b" is four bytes because × takes two, so there are five offsets: one per byte plus the
    // end.
    ASSERT_EQ(x.size(), s.size() + 1);
    EXPECT_FLOAT_EQ(x[0], 0.0f);
    EXPECT_GT(x[1], x[0]);
    // Byte 2 lies inside ×, so it repeats the offset of byte 1, where × starts.
    EXPECT_FLOAT_EQ(x[2], x[1]); // the second byte of ×
    EXPECT_GT(x[3], x[1]);
    // The last offset is the width of the whole text.
    EXPECT_NEAR(x[4], text.width(s, {"Geist", FontWeight::Regular}, 12.0f), 1e-4f);
}

} // namespace
} // namespace platform::gui
