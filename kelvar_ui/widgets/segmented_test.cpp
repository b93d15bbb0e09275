/*
 * Tests the selector's cell geometry, value mapping, click gestures, shown-index override and
 * curve icons. It calls the free functions directly and uses a WidgetDriver that lays the widget
 * out, moves the pointer, presses and records paint.
 */
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/segmented.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::gui;
using namespace platform::params;
using kelvar_ui::testing::apply_edit;
using kelvar_ui::testing::WidgetDriver;
using Edits = std::vector<ParamEdit>;

std::vector<SegmentCell> labels(std::initializer_list<const char*> texts) {
    std::vector<SegmentCell> cells;
    for (const char* t : texts) {
        cells.push_back(SegmentCell::text(t));
    }
    return cells;
}

TEST(SegmentedSelector, CellsShareTheTrackWithTwoPixelGaps) {
    // The strip is offset to x 10, so the first cell starts at 12 after the 2-pixel inset.
    const Rect bounds{10, 0, 104, 28};
    // (104 - 4 - 2) / 2 = 49: cells at 12..61 and 63..112.
    EXPECT_EQ(segment_rect(bounds, 2, 1), (Rect{63, 2, 49, 24}));
    // Edges of the half-open cells: 12,2 is cell 0's corner, and 60.9 is still in cell 0, which
    // ends at 61. 62 is the gap, 112 is cell 1's open right edge, and y 1 and 26 fall outside the
    // 2..26 band.
    struct Row {
        Point p;
        std::optional<std::size_t> cell;
    } rows[] = {
        {{12, 2}, 0},
        {{60.9f, 25.9f}, 0},
        {{62, 10}, std::nullopt},
        {{63, 10}, 1},
        {{112, 10}, std::nullopt},
        {{30, 1}, std::nullopt},
        {{30, 26}, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(segment_at(bounds, 2, row.p), row.cell) << row.p.x << "," << row.p.y;
    }
    // A strip too narrow for its cells hits none and never divides by zero.
    EXPECT_EQ(segment_at({0, 0, 4, 28}, 3, {1, 10}), std::nullopt);
    // With zero cells the loop never runs, so there is no hit.
    EXPECT_EQ(segment_at({0, 0, 40, 28}, 0, {10, 10}), std::nullopt);
}

TEST(SegmentedSelector, ValuesMapToCellsByKind) {
    // Value 1 of three variants is cell 1 of last 2.
    ChoiceParameter shape("Shape", 1, {{"soft", "Soft"}, {"hard", "Hard"}, {"fold", "Fold"}});
    // The value 3 on 1..4 normalizes to 2/3, which is cell 2 of last 3.
    IntegerParameter voices("Voices", 3, IntValueRange::linear(1, 4));
    // A switch has last 1, and on maps to cell 1.
    SwitchParameter brake("Brake", true);
    const ParamHandle s(shape), v(voices), b(brake);
    EXPECT_EQ(SegmentValues::of(s).last, 2u);
    EXPECT_EQ(SegmentValues::of(s).value_index(s), 1u);
    EXPECT_EQ(SegmentValues::of(v).value_index(v), 2u);
    EXPECT_FLOAT_EQ(SegmentValues::of(v).cell_value(v, 2), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(SegmentValues::of(v).cell_value(v, 9), 1.0f); // past the last value
    EXPECT_EQ(SegmentValues::of(b).value_index(b), 1u);
    EXPECT_FLOAT_EQ(SegmentValues::of(b).cell_value(b, 3), 1.0f);
}

TEST(SegmentedSelector, AClickSetsTheCellsValueInOneGesture) {
    SwitchParameter brake("Brake", false);
    IntegerParameter voices("Voices", 1, IntValueRange::linear(1, 4));
    const ParamHandle b(brake), v(voices);
    // With apply_edit passed, the first press's edits reach the switch, so the second press finds
    // it already on.
    WidgetDriver<ParamEdit> run_brake(
        SegmentedSelector(b, labels({"Run", "Brake"})).width(SizeRule::fixed(104)), {0, 0},
        {300, 100}, apply_edit);
    // At 104 wide the cells span 2..51 and 53..102. Entering Brake at x 80 changes the hover,
    // which asks for a redraw.
    run_brake.move_to({80, 14});
    EXPECT_TRUE(run_brake.outcome().redraw);
    EXPECT_EQ(run_brake.cursor(), CursorShape::PointingHand);
    EXPECT_EQ(run_brake.press(),
              (Edits{ParamEdit::begin(b), ParamEdit::set(b, 1.0f), ParamEdit::end(b)}));
    // The cell already holding the value: nothing is sent, yet the press is taken.
    EXPECT_EQ(run_brake.press(), Edits{});
    EXPECT_TRUE(run_brake.outcome().captured);
    // x 81 is still cell 1, so hover is unchanged and no redraw is asked.
    run_brake.move_to({81, 14});
    EXPECT_FALSE(run_brake.outcome().redraw); // the same cell

    WidgetDriver<ParamEdit> voice_cells(
        SegmentedSelector(v, labels({"1", "2", "3", "4"})).width(SizeRule::fixed(96)), {0, 0},
        {300, 100});
    // At 96 wide the cells are 21.5 pixels. Cell 2 spans 49..70.5 and holds x 60; its value is 3
    // on 1..4, sent as 2/3.
    voice_cells.move_to({60, 14});
    EXPECT_EQ(voice_cells.press(),
              (Edits{ParamEdit::begin(v), ParamEdit::set(v, 2.0 / 3.0), ParamEdit::end(v)}));
    // y 40 is below the 28-pixel strip, so there is no hit, no edit and no capture.
    voice_cells.move_to({60, 40}); // below the strip
    EXPECT_EQ(voice_cells.press(), Edits{});
    EXPECT_FALSE(voice_cells.outcome().captured);
}

TEST(SegmentedSelector, AShownCellOtherThanTheValueIsSelectedAndTheValueOutlined) {
    ChoiceParameter speed("Speed", 1, {{"stop", "Stop"}, {"slow", "Slow"}, {"fast", "Fast"}});
    const ParamHandle s(speed);
    // Fast is drawn selected while the parameter holds Slow.
    WidgetDriver<ParamEdit> leslie(SegmentedSelector(s, labels({"Stop", "Slow", "Fast"}))
                                       .width(SizeRule::fixed(150))
                                       .shown_index(2),
                                   {0, 0}, {300, 100});
    RecordingPainter painter;
    leslie.paint(painter, PaintContext{});
    std::size_t outlines = 0;
    for (const RecordedBox& box : painter.boxes()) {
        // Exactly one 1-pixel border, on cell 1, marks the parameter's own value.
        if (box.box.border.width == 1.0f) {
            ++outlines;
            EXPECT_EQ(box.box.bounds, segment_rect(leslie.bounds(), 3, 1));
        }
    }
    EXPECT_EQ(outlines, 1u);
    for (const RecordedText& text : painter.texts()) {
        // Only Fast, the shown cell, uses the medium face.
        EXPECT_EQ(text.font == theme::FONT_UI_MEDIUM, text.text == "Fast") << text.text;
    }
    // At 150 wide the cells are about 47.3 pixels, so x 75 is in cell 1, the value's own cell. The
    // press sends nothing, though cell 2 is shown.
    leslie.move_to({75, 14});
    EXPECT_EQ(leslie.press(), Edits{}); // the parameter's own cell
}

TEST(SegmentedSelector, CurveCellsPlotTheirShapesWithinTheUnitRange) {
    // 0.125 is halfway up the rising quarter; 1.25 wraps to 0.25, the peak.
    EXPECT_FLOAT_EQ(triangle_shape(0.125f), 0.5f);
    EXPECT_FLOAT_EQ(triangle_shape(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(triangle_shape(0.875f), -0.5f);
    EXPECT_FLOAT_EQ(triangle_shape(1.25f), 1.0f);
    RecordingPainter painter;
    // The constant 5 is clamped to 1, which puts every point h/2 = 6 above cy 20.
    segment_icon_curve(
        painter, [](float) { return 5.0f; }, theme::ACCENT, 50, 20, 22, 12);
    // The 48 segments are drawn as 48 strokes.
    ASSERT_EQ(painter.frames().size(), 48u);
    EXPECT_FLOAT_EQ(painter.frames()[0].bounds.y + 1.5f, 14.0f); // clamped to the top
}

} // namespace
} // namespace kelvar_ui::widgets
