#include "kelvar_ui/widgets/key_layout.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets {
namespace {

using platform::gui::Point;
using platform::gui::Rect;

TEST(KeyLayout, TheRangeFollowsTheWidthInWholeOctavesAroundMiddleC) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float width;
        KeyRange range;
    } rows[] = {
        {894, {24, 96}}, {300, {48, 72}},  {160, {60, 72}}, {0, {60, 72}},     {-20, {60, 72}},
        {nan, {60, 72}}, {2000, {0, 120}}, {inf, {0, 120}}, {1e30f, {0, 120}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(automatic_range(row.width), row.range) << row.width;
    }
}

TEST(KeyLayout, KeysLieOnWhiteKeyWidthsWithBlackKeysAcrossTheBoundaries) {
    struct Row {
        float width;
        KeyRange range;
        int note;
        float x;
        float key_width;
    } rows[] = {
        // 43 white keys over 894 pixels.
        {894, {24, 96}, 24, 0.0f, 894.0f / 43.0f},
        {894, {24, 96}, 25, 894.0f / 43.0f * 0.7f, 894.0f / 43.0f * 0.6f},
        {894, {24, 96}, 96, 894.0f / 43.0f * 42.0f, 894.0f / 43.0f},
        // 15 white keys of 20 pixels: B3 is the 7th, C#4 straddles C4 and D4.
        {300, {48, 72}, 59, 120.0f, 20.0f},
        {300, {48, 72}, 61, 154.0f, 12.0f},
        // Starting on a black key: D1 starts at the edge, C#1 half a black key left of it.
        {180, {25, 40}, 26, 0.0f, 20.0f},
        {180, {25, 40}, 25, -6.0f, 12.0f},
    };
    for (const Row& row : rows) {
        const KeyLayout keys = key_layout({0, 0, row.width, 48}, row.range);
        EXPECT_NEAR(keys.key_x(row.note), row.x, 1e-3f) << row.note;
        EXPECT_NEAR(keys.key_width(row.note), row.key_width, 1e-4f) << row.note;
    }
    const KeyLayout keys = key_layout({0, 0, 300, 64}, {48, 72});
    EXPECT_FLOAT_EQ(keys.black_height, 0.62f * 64);
    // A single black key has no white key: the key takes the whole width.
    EXPECT_FLOAT_EQ(key_layout({0, 0, 50, 20}, {61, 61}).white_width, 50.0f);
    EXPECT_EQ(key_layout({0, 0, 50, 20}, {200, 10}).range, (KeyRange{10, 127}));
}

TEST(KeyLayout, BlackKeysWinAtTheTopAndWhiteKeysBelowThem) {
    const KeyLayout keys = key_layout({10, 20, 300, 64}, {48, 72});
    struct Row {
        Point p;
        std::optional<std::uint8_t> note;
    } rows[] = {
        {{26, 25}, 49},                  // the top of C#3
        {{26, 20 + 0.62f * 64 + 1}, 48}, // the same x lower down: C3
        {{37, 25}, 50},                  // between the black keys: D3
        {{130, 25}, 58},                 // A#3 spans 114..126 from the left edge
        {{10, 20}, 48},                  // the top-left corner is inside
        {{310, 50}, std::nullopt},       // the right edge is not
        {{100, 84}, std::nullopt},       // nor the bottom edge
        {{9, 50}, std::nullopt},
        {{309.9f, 83.9f}, 72},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(key_at_point(keys, row.p), row.note) << row.p.x << "," << row.p.y;
    }
}

TEST(KeyLayout, SplitsSitBetweenKeysOrInTheMiddleOfABlackKeyGap) {
    const KeyLayout keys = key_layout({0, 0, 300, 64}, {48, 72});
    EXPECT_FLOAT_EQ(split_x(keys, 48), 0.0f);  // the first key: its left edge
    EXPECT_FLOAT_EQ(split_x(keys, 53), 60.0f); // F after E: the boundary
    EXPECT_FLOAT_EQ(split_x(keys, 50), 23.0f); // D after C#: (20 + 26) / 2
    EXPECT_FLOAT_EQ(split_x(keys, 49), 17.0f); // C# after C: (14 + 20) / 2
    EXPECT_FLOAT_EQ(split_x(keys, 72), 280.0f);
}

TEST(KeyLayout, NotesAreNamedWithTheirOctave) {
    EXPECT_EQ(note_name(60), "C4");
    EXPECT_EQ(note_name(42), "F#2");
    EXPECT_EQ(note_name(0), "C-1");
    EXPECT_EQ(note_name(127), "G9");
    EXPECT_EQ(note_range_text(24, 35), "C1\u2013B1");
}

} // namespace
} // namespace kelvar_ui::widgets
