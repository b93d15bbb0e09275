#pragma once

// Curves as the effect views draw them, added to a (cached) shape frame
// instead of being stroked one by one: the same look as the theme's stroke
// painters (solid colour, round caps and joins).

#include "platform/gui_toolkit/shape.hpp"

#include <vector>

namespace kelvar_ui::widgets::effect_view {

using platform::gui::Colour;
using platform::gui::Point;
using platform::gui::ShapeFrame;

// The open polyline through the points; nothing for no points.
void add_curve(ShapeFrame& frame, const std::vector<Point>& points, Colour colour, float width);

// One-pixel columns from each point to the baseline (a column within half a
// pixel of it is left out), filled in `fill`.
void add_column_fill(ShapeFrame& frame, const std::vector<Point>& points, float baseline,
                     Colour fill);

} // namespace kelvar_ui::widgets::effect_view
