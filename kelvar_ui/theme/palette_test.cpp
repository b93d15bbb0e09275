/*
 * Checks colour mixing and lighten, gradient stop handling, the text width estimate and
 * source_abbreviation, against values worked out by hand.
 */
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::theme {
namespace {

using platform::gui::BLACK;
using platform::gui::WHITE;

TEST(Palette, MixClampsTAndLightenMixesTowardsWhite) {
    Colour a{0.1f, 0.2f, 0.3f, 1.0f};
    Colour b{0.9f, 0.8f, 0.7f, 0.5f};
    // t = 2 is clamped to 1, giving b. On the next line, −1 is clamped to 0, giving a.
    EXPECT_EQ(mix_colour(a, b, 2.0f), b);
    EXPECT_EQ(mix_colour(a, b, -1.0f), a);
    Colour half = mix_colour(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    // Alpha is mixed as well: 1 + 0.5 × (0.5 − 1) = 0.75.
    EXPECT_FLOAT_EQ(half.a, 0.75f);
    Colour light = lighten(RAISED_TOP, 0.08f);
    // 38 + 0.08 × (255 − 38) = 55.36. Likewise 42 + 0.08 × 213 = 59.04 and 48 + 0.08 × 207 =
    // 64.56.
    EXPECT_NEAR(light.r * 255, 55.36f, 0.01f);
    EXPECT_NEAR(light.g * 255, 59.04f, 0.01f);
    EXPECT_NEAR(light.b * 255, 64.56f, 0.01f);
    EXPECT_EQ(ACCENT, (Colour{1.0f, 138 / 255.0f, 61 / 255.0f, 1.0f}));
}

TEST(Palette, GradientsClampOffsetsAndKeepAtMostEightStopsInOrder) {
    // −0.5 is clamped to 0 and 1.5 to 1, and the stops keep their given order.
    Gradient g = vertical_gradient({{-0.5f, WHITE}, {0.3f, BLACK}, {1.5f, ACCENT}});
    ASSERT_EQ(g.stops.count, 3);
    EXPECT_FLOAT_EQ(g.stops.stops[0].offset, 0.0f);
    EXPECT_FLOAT_EQ(g.stops.stops[1].offset, 0.3f);
    EXPECT_FLOAT_EQ(g.stops.stops[2].offset, 1.0f);
    EXPECT_EQ(g.angle, Gradient::top_to_bottom().angle);
    Gradient nine = horizontal_gradient({{0.0f, WHITE},
                                         {0.1f, WHITE},
                                         {0.2f, WHITE},
                                         {0.3f, WHITE},
                                         {0.4f, WHITE},
                                         {0.5f, WHITE},
                                         {0.6f, WHITE},
                                         {0.7f, WHITE},
                                         {0.8f, BLACK}});
    // The ninth stop, BLACK at 0.8, is dropped, so the last one kept is WHITE.
    EXPECT_EQ(nine.stops.count, 8);
    EXPECT_EQ(nine.stops.stops[7].colour, WHITE);
    EXPECT_EQ(nine.angle, Gradient::left_to_right().angle);
}

TEST(TextWidth, EstimatesFromTheCountOfScalarValues) {
    TextWidth w = text_width("Pedals", 10.5f);
    // Six characters at size 10.5 give 37.8, or 0.6 of the size each.
    EXPECT_NEAR(w.width, 37.8f, 1e-4f);
    EXPECT_EQ(w.count, 6u);
    // Counts scalar values, not bytes.
    EXPECT_EQ(text_width("5⅓'", 10.0f).count, 3u); // ⅓ is three bytes
    EXPECT_EQ(text_width("", 10.0f).width, 0.0f);
    EXPECT_EQ(source_abbreviation(6), "MW");
    EXPECT_EQ(source_abbreviation(12), "PL");
    // 13 gives an empty string.
    EXPECT_EQ(source_abbreviation(13), "");
}

} // namespace
} // namespace kelvar_ui::theme
