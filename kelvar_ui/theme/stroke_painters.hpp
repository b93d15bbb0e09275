#pragma once

// Stroke painters: each strokes one path once, in a solid colour with round
// caps and joins, inside a drawing layer no larger than the path's bounds
// grown by the stroke width. Arc angles are radians clockwise from straight
// up (0 is 12 o'clock, pi / 2 is 3 o'clock).

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

#include <cstddef>
#include <vector>

namespace kelvar_ui::theme {

using platform::gui::Colour;
using platform::gui::Painter;
using platform::gui::Point;
using platform::gui::ShapePath;

void stroke_line(Painter& painter, Colour colour, Point from, Point to, float width);
// The arc from min(a, b) to max(a, b).
void stroke_arc(Painter& painter, Colour colour, Point centre, float radius, float a, float b,
                float width);
// The same arc as a path, not stroked.
ShapePath arc_path_between(Point centre, float radius, float a, float b);
// The open polyline through the points in order; nothing for no points.
void polyline_path(Painter& painter, Colour colour, std::vector<Point> points, float width);
// The circle sampled every 2 pi / 48 from step `first` to step `last`
// (angle 0 at 3 o'clock, clockwise); nothing when last < first.
void polar_curve_path(Painter& painter, Colour colour, int first, int last, Point centre,
                      float radius, float width);

// A plot of a one-pole low-pass response, one point per pixel column.
struct ResponsePlot {
    std::size_t columns = 0; // n: column n stands for 20 kHz
    float cutoff_hz = 1000.0f;
    float left = 0.0f;   // x0
    float top = 0.0f;    // y0
    float height = 0.0f; // h
    std::size_t first = 0;
    std::size_t last = 0; // excluded
};

// The point of column i: f = 100 x 200^(i / n) Hz, the effects' one-pole
// lowpass at the cutoff (one_pole_lowpass_response at 48 kHz), attenuation
// 0 dB at 8 pixels below the top, 24 dB or more at 14 pixels above the bottom.
Point response_point(const ResponsePlot& plot, std::size_t column);
void log_response_path(Painter& painter, Colour colour, const ResponsePlot& plot, float width);

} // namespace kelvar_ui::theme
