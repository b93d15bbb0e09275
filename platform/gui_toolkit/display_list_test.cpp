/*
 * Checks that a recorded DisplayList yields the right damage, and that repainting only that damage
 * matches a full paint. One scene function draws the window either into a DisplayList (record) or
 * straight into a SoftwarePainter over a PixelImage (direct), so both paths see the same commands.
 * The fixture's single ShapeCache serves every call. The last test checks merge_rects on its own.
 */
#include "platform/gui_toolkit/display_list.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace platform::gui {
namespace {

// Window size in logical units; direct multiplies it by the scale, so a scale of 1.75 gives a 350
// by 210 image.
constexpr Size kWindow{200.0f, 120.0f};

// A small window: a panel with a shadow, two texts, a cached ring, a clip
// layer with a translated bar whose length is `level`, and a label `word`.
void scene(Painter& p, ShapeCache& cache, float level, const std::string& word) {
    p.fill_box({{10, 10, 180, 100},
                {Colour::rgb8(60, 60, 60), 1.0f, CornerRadii::all(4)},
                {Colour::rgba8(0, 0, 0, 0.5f), {0, 2}, 4}},
               Colour::rgb8(30, 32, 36));
    p.fill_text({"Title", {"Geist", FontWeight::Medium}, 12, 15.6f, {20, 20}}, {10, 10, 180, 100});
    p.draw_frame(cache.draw({120, 20, 40, 40}, [](ShapeFrame& f) {
        f.stroke(ShapePath().circle({140, 40}, 15), Stroke{Colour::rgb8(255, 138, 61), 2.0f});
    }));
    // The bar frame is drawn at (0,0) under a (20,75) translation inside this clip layer, so its
    // window bounds are {20,75,150,10}. Only its fill width, 150 times level, depends on level,
    // which is why changing level damages exactly that rectangle.
    p.with_clip_layer({20, 70, 160, 30}, [&] {
        p.with_translation({20, 75}, [&] {
            ShapeFrame bar({0, 0, 150, 10});
            bar.fill(ShapePath().rectangle({0, 0, 150 * level, 10}), Colour::rgb8(34, 201, 220));
            p.draw_frame(bar);
        });
    });
    p.fill_text({word, {"Geist Mono", FontWeight::Regular}, 11, 14.3f, {20, 50}}, {20, 45, 80, 16});
}

class DisplayListTest : public ::testing::Test {
protected:
    DisplayList record(float level, const std::string& word) {
        // The text engine is passed so that text marks carry measured bounds rather than their
        // whole clip.
        DisplayList list(kWindow, &text);
        scene(list, cache, level, word);
        return list;
    }
    PixelImage direct(float scale, float level, const std::string& word) {
        PixelImage image(int(kWindow.width * scale), int(kWindow.height * scale));
        SoftwarePainter painter(renderer, image, scale);
        painter.clear(BLACK);
        scene(painter, cache, level, word);
        return image;
    }

    TextEngine text;
    SoftwareRenderer renderer{text};
    ShapeCache cache;
};

TEST_F(DisplayListTest, TheSameFrameTwiceHasNoDamage) {
    const DisplayList a = record(0.5f, "one");
    const DisplayList b = record(0.5f, "one");
    EXPECT_EQ(a.marks(), b.marks());
    EXPECT_TRUE(damaged_area(a.marks(), b.marks()).empty());
}

TEST_F(DisplayListTest, DamageCoversWhatChangedAndNothingElse) {
    const DisplayList a = record(0.5f, "one");
    const std::vector<Rect> word = damaged_area(a.marks(), record(0.5f, "two").marks());
    ASSERT_EQ(word.size(), 1u);
    EXPECT_TRUE((Rect{20, 45, 80, 16}).intersects(word[0]));
    EXPECT_LE(word[0].width * word[0].height, 80.0f * 16.0f) << "within the text's clip";

    const std::vector<Rect> bar = damaged_area(a.marks(), record(0.8f, "one").marks());
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0], (Rect{20, 75, 150, 10})) << "the bar's frame within its clip layer";
}

TEST_F(DisplayListTest, RepaintingTheDamageGivesTheFrameAFullPaintGives) {
    for (float scale : {1.0f, 1.75f}) {
        // Starts from a full paint of the old frame, then repaints only the new frame's damage on
        // top. The painter is limited to the damage, cleared there, and the new list is replayed
        // with the same rectangles. Any change the damage failed to cover would remain as a pixel
        // difference from a full paint of the new frame.
        PixelImage image = direct(scale, 0.5f, "one");
        const DisplayList before = record(0.5f, "one");
        const DisplayList after = record(0.8f, "two");
        const std::vector<Rect> damage = damaged_area(before.marks(), after.marks());
        {
            SoftwarePainter painter(renderer, image, scale);
            painter.limit_to(damage);
            painter.clear(BLACK);
            after.replay(painter, damage);
        }
        const PixelImage full = direct(scale, 0.8f, "two");
        EXPECT_EQ(compare_images(full, image, 1).differing_pixels, 0u) << scale;
    }
}

TEST(MergeRects, JoinsTouchingRectsAndKeepsTheCountBounded) {
    // These rects are 1 apart, within the default gap of 2, so they join into their union
    // {0,0,21,10}. The pair at (0,0) and (50,50) is too far apart and stays two.
    EXPECT_EQ(merge_rects({{0, 0, 10, 10}, {11, 0, 10, 10}}, 8),
              (std::vector<Rect>{{0, 0, 21, 10}}));
    EXPECT_EQ(merge_rects({{0, 0, 10, 10}, {50, 50, 10, 10}}, 8).size(), 2u);
    std::vector<Rect> many;
    // Twenty 5 by 5 squares, 20 apart in x, lie on three rows 40 apart in y. Reaching four rects
    // therefore forces merges of distant squares, and every square must still lie inside some
    // result.
    for (int i = 0; i < 20; ++i) {
        many.push_back({float(i) * 20.0f, float(i % 3) * 40.0f, 5, 5});
    }
    const std::vector<Rect> merged = merge_rects(many, 4);
    EXPECT_EQ(merged.size(), 4u);
    for (const Rect& r : many) {
        EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const Rect& m) {
            return m.x <= r.x && m.y <= r.y && m.right() >= r.right() && m.bottom() >= r.bottom();
        }));
    }
    // A rect of zero width covers no area and yields no result.
    EXPECT_TRUE(merge_rects({{0, 0, 0, 10}}, 4).empty());
}

} // namespace
} // namespace platform::gui
