/*
 * Checks the box painters by recording the boxes each one sends to a RecordingPainter and
 * comparing their gradients, shadows and bounds with values worked out from the painters'
 * constants. The indices into boxes() rely on the order in which each painter issues its fills.
 */
#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::theme {
namespace {

using platform::gui::RecordedBox;
using platform::gui::RecordingPainter;

// Throws std::bad_variant_access, failing the test, if the box was filled with a plain colour.
const Gradient& gradient_of(const RecordedBox& box) {
    return std::get<Gradient>(box.background);
}

// With height 1, e = 1 / max(1, 2) = 0.5, so both clear stops of the edge gradient land on 0.5.
TEST(BoxPainters, RaisedBoxOfOnePixelPutsItsEdgeStopsAtHalf) {
    RecordingPainter painter;
    paint_raised_box(painter, {0, 0, 20, 1}, RAISED_TOP, RAISED_BOTTOM, 3, 0.5f);
    auto boxes = painter.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The fill carries the alpha factor into its colours and its shadow.
    EXPECT_FLOAT_EQ(gradient_of(boxes[0]).stops.stops[0].colour.a, 0.5f);
    // raised_shadow_alpha 0.45 times a = 0.5.
    EXPECT_FLOAT_EQ(boxes[0].box.shadow.colour.a, 0.45f * 0.5f);
    EXPECT_EQ(boxes[0].box.shadow.offset, (platform::gui::Point{0, 1}));
    EXPECT_FLOAT_EQ(boxes[0].box.shadow.blur_radius, 2);
    const Gradient& edges = gradient_of(boxes[1]);
    ASSERT_EQ(edges.stops.count, 4);
    const float offsets[] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(edges.stops.stops[i].offset, offsets[i]) << i;
    }
    EXPECT_FLOAT_EQ(edges.stops.stops[0].colour.a, 0.07f * 0.5f);
    EXPECT_FLOAT_EQ(edges.stops.stops[3].colour.a, 0.28f * 0.5f);
    // The edge overlay is passed no shadow, so its shadow colour stays at zero alpha.
    EXPECT_EQ(boxes[1].box.shadow.colour.a, 0.0f);
}

// Each pressed box records a fill and then an inner shadow, so boxes[1] and boxes[3] are the two
// shadows.
TEST(BoxPainters, InnerShadowsStopAtThreePixelsOrHalfTheHeight) {
    RecordingPainter painter;
    paint_pressed_box(painter, {0, 0, 40, 30}, RAISED_TOP, RAISED_BOTTOM, 6, 1);
    paint_pressed_box(painter, {0, 0, 40, 4}, RAISED_TOP, RAISED_BOTTOM, 6, 1);
    auto boxes = painter.boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(gradient_of(boxes[0]).stops.stops[0].colour, RAISED_BOTTOM); // inverted
    // 3 / 30 = 0.1.
    EXPECT_FLOAT_EQ(gradient_of(boxes[1]).stops.stops[1].offset, 0.1f);
    // 3 / 4 = 0.75, capped to 0.5.
    EXPECT_FLOAT_EQ(gradient_of(boxes[3]).stops.stops[1].offset, 0.5f);
}

TEST(BoxPainters, RecessedHighlightAndPanelInsetsNeverGoNegative) {
    RecordingPainter painter;
    paint_recessed_box(painter, {10, 10, 6, 20}, 8, 1);
    auto boxes = painter.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    // m = min(8, 3) = 3: the highlight shrinks to nothing but stays in place.
    EXPECT_EQ(boxes[2].box.bounds, (platform::gui::Rect{13, 30, 0, 1}));
    // Clears the record, so the panel's boxes are indexed from 0.
    painter.clear();
    paint_display_panel(painter, {0, 0, 1, 1});
    boxes = painter.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].box.border.colour, EDGE_DARK);
    // Inner height max(1 − 2, 0) = 0 gives a band of height 0 and width max(−1, 0) = 0.
    EXPECT_EQ(boxes[1].box.bounds, (platform::gui::Rect{1, 1, 0, 0}));
    // x = 0 + 4 and y = 0 + 1, with width max(1 − 8, 0) = 0.
    EXPECT_EQ(boxes[2].box.bounds, (platform::gui::Rect{4, 1, 0, 1}));
}

} // namespace
} // namespace kelvar_ui::theme
