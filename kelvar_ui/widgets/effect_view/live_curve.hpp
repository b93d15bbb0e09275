#pragma once

// Curves that change on every paint (the animated chorus and flanger views),
// drawn with the look of the theme's stroke painters (solid colour, round
// caps and joins) in one drawing layer with the painter's quick edges. A
// curve is one stroke: with quick edges the software painter spends less on
// one long stroke than on the same curve cut into pieces. Flat stretches
// cost nearly nothing: straight runs of points and runs of columns of one
// height are drawn as one line or one box.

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
