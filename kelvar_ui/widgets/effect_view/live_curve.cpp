#include "kelvar_ui/widgets/effect_view/live_curve.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::effect_view {

using namespace platform::gui;

namespace {

// Segments per piece: short enough that a piece spans little of the plot,
// long enough that the pieces' own cost stays small.
constexpr std::size_t kPieceSegments = 12;

Rect bounds_of(const std::vector<Point>& points) {
    float left = points.front().x;
    float right = left;
    float top = points.front().y;
    float bottom = top;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace

void stroke_live_curve(Painter& painter, const std::vector<Point>& points, Colour colour,
                       float width) {
    if (points.empty()) {
        return;
    }
    ShapeFrame frame(bounds_of(points).expanded(width));
    frame.set_quick_edges(true);
    const Stroke stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f};
    if (points.size() == 1) {
        frame.stroke(ShapePath().move_to(points[0]).line_to(points[0]), stroke);
    }
    for (std::size_t first = 0; first + 1 < points.size(); first += kPieceSegments) {
        const std::size_t last = std::min(first + kPieceSegments, points.size() - 1);
        ShapePath piece;
        piece.move_to(points[first]);
        for (std::size_t i = first + 1; i <= last; ++i) {
            piece.line_to(points[i]);
        }
        frame.stroke(std::move(piece), stroke);
    }
    painter.draw_frame(frame);
}

void fill_live_columns(Painter& painter, const std::vector<Point>& points, float baseline,
                       float column_width, Colour colour) {
    if (points.empty()) {
        return;
    }
    Rect area = bounds_of(points);
    const float bottom = std::max(area.bottom(), baseline);
    area.y = std::min(area.y, baseline);
    area.height = bottom - area.y;
    ShapeFrame frame(area.expanded(column_width));
    frame.set_quick_edges(true);
    for (const Point& p : points) {
        if (std::fabs(baseline - p.y) > 0.5f) {
            // One box per fill: boxes that do not overlap are the painter's fastest shape.
            frame.fill(ShapePath().rectangle(
                           {p.x, std::min(p.y, baseline), column_width, std::fabs(baseline - p.y)}),
                       colour);
        }
    }
    painter.draw_frame(frame);
}

} // namespace kelvar_ui::widgets::effect_view
