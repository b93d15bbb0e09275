/*
 * Checks the software painter on pixel images in three cases: a ShapeCache frame against the same
 * frame drawn directly, quick against fine edge smoothing, and box fills under a clip and a
 * translation. The fixture's draw renders into a black 100 x 60 logical image at a given scale.
 * rings strokes four circles whose fractional centre and frame bounds put their edges off the
 * pixel grid.
 */
#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

class SoftwarePainterTest : public ::testing::Test {
protected:
    PixelImage draw(float scale, const std::function<void(Painter&)>& paint) {
        PixelImage image(int(100 * scale), int(60 * scale));
        SoftwarePainter painter(renderer, image, scale);
        painter.clear(BLACK);
        paint(painter);
        return image;
    }
    static void rings(ShapeFrame& f) {
        for (int i = 0; i < 4; ++i) {
            Stroke s{Colour::rgb8(34, 201, 220), 2.0f, LineCap::Round, LineJoin::Round, {}, 0.0f};
            f.stroke(ShapePath().circle({30.5f, 30.25f}, 6.0f + 5.0f * float(i)), s);
        }
    }

    TextEngine text;
    SoftwareRenderer renderer{text};
};

TEST_F(SoftwarePainterTest, CachedFrameDrawsTheSamePixelsAsADirectOneAndIsKept) {
    // Scale 1.75 makes the frame's device origin fractional, which exercises the rendition's
    // sub-pixel offset.
    for (float scale : {1.0f, 1.75f}) {
        ShapeCache cache;
        Rect bounds{5.25f, 5.5f, 60, 50};
        PixelImage direct = draw(scale, [&](Painter& p) {
            ShapeFrame f(bounds);
            rings(f);
            p.draw_frame(f);
        });
        const ShapeFrame* cached = nullptr;
        PixelImage first = draw(scale, [&](Painter& p) {
            cached = &cache.draw(bounds, rings);
            p.draw_frame(*cached);
        });
        // The first cached draw must leave a rendition, and the second, at the same scale and
        // position, must reuse that same object.
        EXPECT_TRUE(cached->rendition()) << scale;
        FrameRendition* kept = cached->rendition().get();
        PixelImage again =
            draw(scale, [&](Painter& p) { p.draw_frame(cache.draw(bounds, rings)); });
        EXPECT_EQ(cached->rendition().get(), kept) << scale;
        // The bitmap may differ from direct drawing by one level per channel, while repeated
        // cached draws must match exactly.
        EXPECT_LE(compare_images(direct, first, 1).differing_pixels, 0u) << scale;
        EXPECT_EQ(compare_images(first, again, 0).differing_pixels, 0u) << scale;
    }
}

TEST_F(SoftwarePainterTest, QuickEdgesDrawNearlyTheSamePixels) {
    for (float scale : {1.0f, 1.75f}) {
        Rect bounds{5.25f, 5.5f, 60, 50};
        const auto with_edges = [&](bool quick) {
            return draw(scale, [&](Painter& p) {
                ShapeFrame f(bounds);
                f.set_quick_edges(quick);
                rings(f);
                p.draw_frame(f);
            });
        };
        const PixelImage fine = with_edges(false);
        const PixelImage quick = with_edges(true);
        EXPECT_GT(compare_images(fine, quick, 0).differing_pixels, 0u) << scale;
        // Edge pixels differ, by less than 40 % of full scale.
        EXPECT_EQ(compare_images(fine, quick, 100).differing_pixels, 0u) << scale;
    }
}

TEST_F(SoftwarePainterTest, BoxFillsRespectClipLayersAndTranslation) {
    PixelImage image = draw(1.0f, [&](Painter& p) {
        // The test expects the clip square to be taken in translated coordinates: white covers
        // device pixels 10 to 29, and the rest of the 50 x 50 box is clipped.
        p.with_translation({10, 10}, [&] {
            p.with_clip_layer({0, 0, 20, 20}, [&] { p.fill_box({{0, 0, 50, 50}, {}, {}}, WHITE); });
        });
    });
    EXPECT_EQ(image.at(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(image.at(29, 29), 0xFFFFFFFFu);
    EXPECT_EQ(image.at(31, 31), 0xFF000000u); // clipped
    EXPECT_EQ(image.at(5, 5), 0xFF000000u);   // translated away
}

} // namespace
} // namespace platform::gui
