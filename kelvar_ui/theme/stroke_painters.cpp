/*
 * Strokes lines, arcs, polylines, polar curves and a filter response curve. Each one builds a
 * ShapePath, strokes it with round caps and joins into a new ShapeFrame sized to its bounds grown
 * by the stroke width, and has the painter draw that frame. The response curve samples a one-pole
 * low-pass magnitude on a logarithmic frequency axis and turns its attenuation in dB into a
 * height.
 */
#include "kelvar_ui/theme/stroke_painters.hpp"

#include "kelvar_dsp/effects/delay/feedback_filter.hpp"
#include "kelvar_ui/widgets/arc_path.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

constexpr float two_pi = 6.2831855f;
// Points per full turn for polar_curve_path.
constexpr int polar_steps = 48;
constexpr float low_hz = 100.0f;
// 100 × 200 = 20000 Hz at the right edge.
constexpr float span = 200.0f; // 100 Hz .. 20 kHz
constexpr float view_rate = 48000.0f;
// Keeps log10 finite when the gain is 0. The result is clamped below anyway.
constexpr float floor_magnitude = 0.000001f;
constexpr float attenuation_range_db = 24.0f;
constexpr float plot_inset_x = 6.0f;
constexpr float plot_inset_top = 8.0f;
constexpr float plot_inset_height = 22.0f; // 8 above, 14 below

void stroke_in_layer(Painter& painter, ShapePath path, const Rect& bounds, Colour colour,
                     float width) {
    // The bounds are grown by the stroke width.
    ShapeFrame frame(bounds.expanded(width));
    frame.stroke(std::move(path), Stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f});
    painter.draw_frame(frame);
}

void stroke_points(Painter& painter, Colour colour, const std::vector<Point>& points, float width) {
    // An empty point list draws nothing.
    if (points.empty()) {
        return;
    }
    ShapePath path;
    path.polyline(points);
    Rect bounds = path.bounds();
    stroke_in_layer(painter, std::move(path), bounds, colour, width);
}

} // namespace

void stroke_line(Painter& painter, Colour colour, Point from, Point to, float width) {
    // Spans both endpoints, whichever order they come in.
    Rect bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x),
                std::abs(to.y - from.y)};
    stroke_in_layer(painter, ShapePath().line(from, to), bounds, colour, width);
}

ShapePath arc_path_between(Point centre, float radius, float a, float b) {
    // The angles are ordered, so arc_path always gets the smaller one first.
    return widgets::arc_path(centre, radius, std::min(a, b), std::max(a, b),
                             widgets::ARC_OFFSET_TOP);
}

void stroke_arc(Painter& painter, Colour colour, Point centre, float radius, float a, float b,
                float width) {
    // The full circle's square, whatever part of it the arc covers.
    Rect bounds{centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
    stroke_in_layer(painter, arc_path_between(centre, radius, a, b), bounds, colour, width);
}

void polyline_path(Painter& painter, Colour colour, std::vector<Point> points, float width) {
    stroke_points(painter, colour, points, width);
}

void polar_curve_path(Painter& painter, Colour colour, int first, int last, Point centre,
                      float radius, float width) {
    // An empty index range draws nothing. first == last gives a single point.
    if (last < first) {
        return;
    }
    std::vector<Point> points;
    points.reserve(std::size_t(last - first) + 1);
    for (int i = first; i <= last; ++i) {
        // Index i is i/48 of a turn. i = 12 gives π/2, the point (cx, cy + r). Indices past 48
        // wrap around the circle.
        float angle = float(i) * two_pi / float(polar_steps);
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    stroke_points(painter, colour, points, width);
}

Point response_point(const ResponsePlot& plot, std::size_t column) {
    // Zero columns count as 1, so there is no division by zero.
    float n = plot.columns > 0 ? float(plot.columns) : 1.0f;
    // f = 100 × 200^(column / n): column 0 is 100 Hz, column n is 20 kHz, and n / 2 is about 1414
    // Hz.
    float f = low_hz * std::pow(span, float(column) / n);
    float g = kelvar_dsp::effects::one_pole_lowpass_response(plot.cutoff_hz, f, view_rate);
    // Attenuation in dB over 24, clamped to 0..1. A gain of 0.5 is about 6.02 dB, giving d ≈ 0.25.
    float d = std::clamp(-20.0f * std::log10(std::max(g, floor_magnitude)) / attenuation_range_db,
                         0.0f, 1.0f);
    // One pixel per column after a 6-pixel inset. y runs from top + 8 at no attenuation to top +
    // height − 14 at 24 dB or more.
    return {plot.left + plot_inset_x + float(column),
            plot.top + plot_inset_top + d * (plot.height - plot_inset_height)};
}

void log_response_path(Painter& painter, Colour colour, const ResponsePlot& plot, float width) {
    std::vector<Point> points;
    // A half-open range. It is empty when last ≤ first, and then nothing is drawn.
    for (std::size_t i = plot.first; i < plot.last; ++i) {
        points.push_back(response_point(plot, i));
    }
    stroke_points(painter, colour, points, width);
}

} // namespace kelvar_ui::theme
