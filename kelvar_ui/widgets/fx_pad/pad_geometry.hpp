#pragma once

// The geometry of the XY pad: normalized positions (u to the right, v
// upward) across the pad inside a 16-pixel inset, its grid, the range labels
// (each inside a cell of the grid or under the pad, clear of the lines) and
// the place of the readout box beside the dot, flipped to stay inside the
// view.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include <string>
#include <string_view>

namespace kelvar_ui::widgets::fx_pad {

using effect_view::PlotArea;
using platform::gui::Point;
using platform::gui::Rect;

struct PadPosition {
    float u = 0.0f;
    float v = 0.0f;

    friend bool operator==(const PadPosition&, const PadPosition&) = default;
};

// The pad: the bounds less 16 on every side, at least 1 x 1.
PlotArea pad_area(const Rect& bounds);

// (x0 + pw u, y0 + ph (1 - v)): v = 1 is the top.
Point pad_point(const PlotArea& pad, PadPosition position);

// The position under a point, each axis clamped to 0..1 (NaN gives 0).
PadPosition pad_position(const PlotArea& pad, Point p);

// A fine (Shift) move: a tenth of the pointer's travel across the pad,
// each axis clamped to 0..1 (NaN gives 0).
PadPosition fine_move(const PlotArea& pad, PadPosition from, Point last, Point now);

// The grid's lines, 1 wide at k/4 of each side (k = 0 .. 4), each placed 0.5
// before its place: the vertical line k and the horizontal line k (k = 0 at
// the top).
Rect pad_vertical_line(const PlotArea& pad, int k);
Rect pad_horizontal_line(const PlotArea& pad, int k);

// The room inside cell (column, row) of the grid (row 0 at the top), one
// pixel clear of the lines around it.
Rect pad_cell_room(const PlotArea& pad, int column, int row);

// A parameter's text at an end of its axis, with its unit and without.
struct RangeText {
    std::string with_unit;
    std::string bare;
};

// The parameters' texts at the ends of the axes.
struct PadRangeTexts {
    RangeText x_low;
    RangeText x_high;
    RangeText y_low;
    RangeText y_high;
};

// The range labels: X's ends under the pad at its left and right edges, Y's
// ends inside the pad's left column, in the top and the bottom cell. A label
// too wide for its room shows its number without the unit; one that does
// not fit even so is left out.
effect_view::ViewLabels pad_range_labels(const Rect& bounds, PadRangeTexts texts);

// The readout box for two lines of text of `characters` characters at most
// (11-pixel mono text): right of the dot and above it, flipped left near the
// view's right edge and below near its top, never past the left edge.
Rect readout_box(const Rect& bounds, Point dot, std::size_t characters);

} // namespace kelvar_ui::widgets::fx_pad
