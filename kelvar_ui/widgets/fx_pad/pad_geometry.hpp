#pragma once

// The geometry of the XY pad: normalized positions (u to the right, v
// upward) across the pad inside a 16-pixel inset, and the place of the
// readout box beside the dot, flipped to stay inside the view.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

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

// The readout box for two lines of text of `characters` characters at most
// (11-pixel mono text): right of the dot and above it, flipped left near the
// view's right edge and below near its top, never past the left edge.
Rect readout_box(const Rect& bounds, Point dot, std::size_t characters);

} // namespace kelvar_ui::widgets::fx_pad
