/*
 * Tests the stroke painters through a recording painter. Each painter call should record one
 * frame, and the test checks that frame's layer bounds, stroke style and path segments against
 * geometry worked out by hand. Empty ranges must record nothing. The response plot is checked at
 * its two end columns and at its own cutoff.
 */
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_ui::theme {
namespace {

using platform::gui::RecordedFrame;
using platform::gui::RecordingPainter;
using Verb = ShapePath::Verb;

using platform::gui::Rect;

// Fails the test unless exactly one frame was recorded. When none was, it returns an empty frame
// instead of indexing, so the caller keeps running without reading past the end.
RecordedFrame only_frame(const RecordingPainter& painter) {
    auto frames = painter.frames();
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? RecordedFrame{} : frames[0];
}

TEST(StrokePainters, StrokesInALayerOfThePathBoundsGrownByTheWidthWithRoundEnds) {
    RecordingPainter painter;
    stroke_line(painter, ACCENT, {10, 40}, {30, 20}, 3);
    RecordedFrame f = only_frame(painter);
    // The line covers x 10..30 and y 20..40. Growing that box by the width 3 on every side gives
    // (7, 17) with size 26 x 26.
    EXPECT_EQ(f.bounds, (Rect{7, 17, 26, 26}));
    const platform::gui::Stroke& s = *f.operations[0].stroke;
    EXPECT_EQ(std::get<Colour>(s.paint), ACCENT);
    EXPECT_EQ(s.cap, platform::gui::LineCap::Round);
    EXPECT_EQ(s.join, platform::gui::LineJoin::Round);
}

TEST(StrokePainters, ArcAnglesRunClockwiseFromTwelveOClockInEitherOrder) {
    // The angles come in reversed (pi, then 0), so the arc runs from 0 to pi. Shifting by the
    // quarter turn into the painter's angles gives -pi/2 .. pi/2.
    ShapePath p = arc_path_between({50, 50}, 10, 3.14159265f, 0.0f);
    ASSERT_EQ(p.segments().size(), 1u);
    const ShapePath::Segment& arc = p.segments()[0];
    EXPECT_EQ(arc.verb, Verb::Arc);
    // 0 (top) .. pi (bottom) on the clockwise side, in the painter's angles.
    EXPECT_FLOAT_EQ(arc.start, -1.5707964f);
    EXPECT_NEAR(arc.end, 1.5707963f, 1e-6f);
    RecordingPainter painter;
    stroke_arc(painter, ACCENT, {50, 50}, 10, 0, 1, 2);
    // Only one radian is swept, yet the expected layer is the whole circle's box, 40..60, grown by
    // 2 on each side.
    EXPECT_EQ(only_frame(painter).bounds, (Rect{38, 38, 24, 24}));
}

TEST(StrokePainters, PolarCurveFromStepZeroToTwelveIsAQuarterFromThreeToSixOClock) {
    RecordingPainter painter;
    // Twelve steps of 2 pi / 48 make pi / 2. Starting at 3 o'clock, (140, 100), and turning
    // clockwise with y growing downwards, the curve ends at 6 o'clock, (100, 140). That is a move
    // plus 12 segments.
    polar_curve_path(painter, ACCENT, 0, 12, {100, 100}, 40, 1);
    RecordedFrame f = only_frame(painter);
    const auto& segments = f.operations.at(0).path.segments();
    ASSERT_EQ(segments.size(), 13u); // 12 segments
    EXPECT_NEAR(segments.front().p.x, 140, 1e-4);
    EXPECT_NEAR(segments.front().p.y, 100, 1e-4);
    EXPECT_NEAR(segments.back().p.x, 100, 1e-4);
    EXPECT_NEAR(segments.back().p.y, 140, 1e-4);
    painter.clear();
    // last < first, no points, and a plot with first == last (an empty range, since last is
    // excluded) must each record nothing.
    polar_curve_path(painter, ACCENT, 5, 4, {100, 100}, 40, 1);
    polyline_path(painter, ACCENT, {}, 1);
    log_response_path(painter, ACCENT, ResponsePlot{100, 1000, 0, 0, 100, 10, 10}, 1);
    EXPECT_TRUE(painter.commands().empty());
}

TEST(StrokePainters, ResponseCurveSpansOneHundredHertzToTwentyKilohertzAndItsInsets) {
    // The fields are 200 columns, a 20 kHz cutoff, left 10, top 20, height 100, and columns 0..200
    // (201 is excluded). The expected x values, 16 at column 0 and 216 at column 200, place column
    // i at left + 6 + i.
    ResponsePlot plot{200, 20000, 10, 20, 100, 0, 201};
    // 100 Hz under a 20 kHz cutoff: no attenuation, 8 pixels below the top.
    Point first = response_point(plot, 0);
    EXPECT_FLOAT_EQ(first.x, 16);
    EXPECT_NEAR(first.y, 28, 0.05);
    // 20 kHz under a 100 Hz cutoff: far beyond 24 dB, 14 pixels above the bottom.
    plot.cutoff_hz = 100;
    Point last = response_point(plot, 200);
    EXPECT_FLOAT_EQ(last.x, 216);
    EXPECT_FLOAT_EQ(last.y, 20 + 100 - 14);
    // At its own cutoff the lowpass is about 3 dB down: 3 / 24 of the way.
    EXPECT_NEAR(response_point({200, 100, 10, 20, 100, 0, 201}, 0).y, 28 + 78 * 3.0 / 24.0, 0.2);
    RecordingPainter painter;
    log_response_path(painter, ACCENT, plot, 1.5f);
    // One segment for each column from 0 to 200.
    EXPECT_EQ(only_frame(painter).operations.at(0).path.segments().size(), 201u);
}

} // namespace
} // namespace kelvar_ui::theme
