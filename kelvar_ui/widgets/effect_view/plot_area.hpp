#pragma once

// The geometry every effect view shares: the plot inside the view's display
// panel, the logarithmic frequency axis from 20 Hz to 20 kHz, the pixel
// columns a curve is sampled at, and the size rules the views lay out by.
// Degenerate sizes and values come out finite: a plot is at least 1 x 1, a
// frequency that is not a number sits at the axis' low end, and a width that
// is not a positive finite number has no columns.

#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/layout.hpp"

#include <algorithm>
#include <cstddef>

namespace kelvar_ui::widgets::effect_view {

using platform::gui::Rect;

// v within low..high; NaN gives low, so a value that is not a number lands
// at a defined end before it becomes a position.
inline float clamp_to(float v, float low, float high) {
    return std::min(std::max(low, v), high);
}

// The sample rate every view evaluates its responses at, whatever the host runs.
inline constexpr float kViewRate_hz = 48000.0f;

inline constexpr float kAxisLow_hz = 20.0f;
inline constexpr float kAxisHigh_hz = 20000.0f;
// The most pixel columns a curve is sampled at; no view is wider.
inline constexpr std::size_t kMaxColumns = 8192;

struct PlotArea {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    friend bool operator==(const PlotArea&, const PlotArea&) = default;

    // The bounds less `inset` on every side, at least 1 x 1 (also for a
    // size that is not a number).
    static PlotArea inset(const Rect& bounds, float inset);

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Rect rect() const { return {x, y, width, height}; }
};

// Where f lies on the axis across [left, left + width]:
// left + width clamp(ln(max(f, 20) / 20) / ln 1000, 0, 1).
float frequency_x(float left, float width, float frequency_hz);

// The frequency of column offset j on a plot `width` wide: 20 x 1000^min(1, j / width).
float column_frequency(float column, float width);

// floor(width) for a finite positive width, at most kMaxColumns; 0 otherwise.
std::size_t column_count(float width);

// The view's own size: both rules resolved against the limits with no
// intrinsic size; a leaf node.
platform::gui::LayoutNode arrange_view(platform::gui::SizeRules rules,
                                       const platform::gui::LayoutLimits& limits);

} // namespace kelvar_ui::widgets::effect_view
