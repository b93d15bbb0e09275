/*
 * Maps normalized pad positions to pixels and back inside the area that pad_area insets from the
 * bounds, and lays out the grid, the range labels and the readout box. The grid line rectangles
 * feed pad_cell_room, which bounds the Y range labels, while X's labels get the strip under the
 * bottom line. readout_box depends only on the bounds, the dot and a character count.
 */
#include "kelvar_ui/widgets/fx_pad/pad_geometry.hpp"

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace kelvar_ui::widgets::fx_pad {

namespace {

constexpr float kInset = 16.0f;
constexpr float kFineShare = 0.1f;
constexpr float kReadoutCharacter = 11.0f * 0.6f; // the width estimate at size 11
constexpr float kReadoutPadding = 16.0f;
constexpr float kReadoutHeight = 42.0f;
constexpr float kReadoutGap = 18.0f;
constexpr float kEdge = 4.0f;
constexpr float kGridCells = 4.0f;
constexpr float kLineClearance = 1.0f;
// A range label's anchor: Y's from the pad's left edge and from the edge of
// the pad it marks, X's above the view's bottom edge.
constexpr float kYLabelIndent = 3.0f;
constexpr float kYLabelDrop = 7.5f;
constexpr float kXLabelRise = 8.0f;

} // namespace

PlotArea pad_area(const Rect& bounds) {
    return PlotArea::inset(bounds, kInset);
}

Point pad_point(const PlotArea& pad, PadPosition p) {
    return {pad.x + pad.width * p.u, pad.y + pad.height * (1.0f - p.v)};
}

PadPosition pad_position(const PlotArea& pad, Point p) {
    // The y offset is flipped so that the top is v = 1. On the pad (16, 16, 168, 118), the point
    // (100, 104.5) gives u = 84 / 168 = 0.5 and v = 1 - 88.5 / 118 = 0.25.
    return {clamp_unit((p.x - pad.x) / pad.width), clamp_unit(1.0f - (p.y - pad.y) / pad.height)};
}

PadPosition fine_move(const PlotArea& pad, PadPosition from, Point last, Point now) {
    // Moves from the last drag point, not from the press: 100 px to the right on a 168-wide pad
    // adds 100 / 168 * 0.1 = 0.0595 to u.
    return {clamp_unit(from.u + (now.x - last.x) / pad.width * kFineShare),
            clamp_unit(from.v - (now.y - last.y) / pad.height * kFineShare)};
}

Rect pad_vertical_line(const PlotArea& pad, int k) {
    // Starting 0.5 early centres the 1-wide line on its place at k/4.
    return {pad.x + pad.width * float(k) / kGridCells - 0.5f, pad.y, 1.0f, pad.height};
}

Rect pad_horizontal_line(const PlotArea& pad, int k) {
    return {pad.x, pad.y + pad.height * float(k) / kGridCells - 0.5f, pad.width, 1.0f};
}

Rect pad_cell_room(const PlotArea& pad, int column, int row) {
    const Rect left = pad_vertical_line(pad, column);
    const Rect top = pad_horizontal_line(pad, row);
    const float x = left.right() + kLineClearance;
    const float y = top.bottom() + kLineClearance;
    return {x, y, std::max(0.0f, pad_vertical_line(pad, column + 1).x - kLineClearance - x),
            std::max(0.0f, pad_horizontal_line(pad, row + 1).y - kLineClearance - y)};
}

effect_view::ViewLabels pad_range_labels(const Rect& bounds, PadRangeTexts texts) {
    using platform::gui::Alignment;
    const PlotArea pad = pad_area(bounds);
    effect_view::ViewLabels labels(bounds);
    const auto add = [&](RangeText& text, Alignment alignment, Point at, const Rect& room) {
        // When the text with its unit is refused, the bare number is tried in the same room.
        if (!labels.add({std::move(text.with_unit), alignment, at, theme::TEXT_DIM}, room)) {
            labels.add({std::move(text.bare), alignment, at, theme::TEXT_DIM}, room);
        }
    };
    // Under the pad, below its bottom line.
    const float below_top = pad_horizontal_line(pad, 4).bottom() + kLineClearance;
    const Rect below{bounds.x, below_top, bounds.width,
                     std::max(0.0f, bounds.bottom() - below_top)};
    const float x_row = bounds.bottom() - kXLabelRise;
    add(texts.x_low, Alignment::Start, {pad.x, x_row}, below);
    add(texts.x_high, Alignment::End, {pad.right(), x_row}, below);
    const float y_column = pad.x + kYLabelIndent;
    add(texts.y_high, Alignment::Start, {y_column, pad.y + kYLabelDrop}, pad_cell_room(pad, 0, 0));
    add(texts.y_low, Alignment::Start, {y_column, pad.bottom() - kYLabelDrop},
        pad_cell_room(pad, 0, 3));
    return labels;
}

Rect readout_box(const Rect& bounds, Point dot, std::size_t characters) {
    const float width = float(characters) * kReadoutCharacter + kReadoutPadding;
    float x = dot.x + kReadoutGap;
    // Flips left when the box would cross the right margin: a box 82 wide at dot x 250 in a
    // 300-wide view moves to x 150.
    if (x + width > bounds.right() - kEdge) {
        x = dot.x - kReadoutGap - width;
    }
    x = std::max(x, bounds.x + kEdge);
    float y = dot.y - 54.0f;
    if (y < bounds.y + kEdge) {
        y = dot.y + 16.0f;
    }
    return {x, y, width, kReadoutHeight};
}

} // namespace kelvar_ui::widgets::fx_pad
