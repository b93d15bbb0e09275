#pragma once

// Curves that change on every paint (the animated chorus and flanger views),
// drawn with the look of the theme's stroke painters (solid colour, round
// caps and joins) in one drawing layer with the painter's quick edges, and
// cut into short pieces: the software painter rasterises each stroke over
// its whole extent, so a long curve that swings up and down the plot costs
// several times what its short pieces cost together. Neighbouring pieces
// share their end point, where their round caps meet as a round join would.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

#include <vector>

namespace kelvar_ui::widgets::effect_view {

// The open polyline through the points; nothing for no points.
void stroke_live_curve(platform::gui::Painter& painter,
                       const std::vector<platform::gui::Point>& points,
                       platform::gui::Colour colour, float width);

// A column `column_width` wide from each point down to the baseline (a
// column within half a pixel of it is left out).
void fill_live_columns(platform::gui::Painter& painter,
                       const std::vector<platform::gui::Point>& points, float baseline,
                       float column_width, platform::gui::Colour colour);

} // namespace kelvar_ui::widgets::effect_view
