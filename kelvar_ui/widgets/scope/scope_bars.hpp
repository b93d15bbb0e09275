#pragma once

// The oscilloscope's picture: the sample window split into one bucket per
// pixel column, each drawn as a vertical bar from its minimum to its maximum
// and joined to the previous column's bar, so steep edges stay continuous.
// Full scale (+-1) reaches 0.45 of the plot's height from its centre line.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <span>
#include <vector>

namespace kelvar_ui::widgets::scope {

using effect_view::PlotArea;
using platform::gui::Rect;

// Bar i covers samples [i n / N, min((i + 1) n / N, n)) of the n-sample
// window (integer division), N the plot's whole columns. Samples are clamped
// to -1..1 and NaN samples skipped; a bucket with nothing left (a window
// narrower than the plot, or empty) counts as silence. Each bar is at least
// 1.5 pixels tall.
std::vector<Rect> scope_bars(std::span<const float> window, const PlotArea& plot);

} // namespace kelvar_ui::widgets::scope
