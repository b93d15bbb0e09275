/*
 * Adds effect-view curves to a shape frame. A curve is one round-capped polyline stroke, and a
 * fill is one path of one-pixel-wide rectangles between each point and a baseline.
 */
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::effect_view {

using namespace platform::gui;

void add_curve(ShapeFrame& frame, const std::vector<Point>& points, Colour colour, float width) {
    if (points.empty()) {
        return;
    }
    ShapePath path;
    path.polyline(points);
    frame.stroke(std::move(path), Stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f});
}

void add_column_fill(ShapeFrame& frame, const std::vector<Point>& points, float baseline,
                     Colour fill) {
    ShapePath path;
    for (const Point& p : points) {
        // A point at y 10.3 over baseline 10 is skipped. A point at y 11 gives a box starting at
        // 10 and 1 pixel high.
        if (std::fabs(p.y - baseline) > 0.5f) {
            path.rectangle({p.x, std::min(p.y, baseline), 1.0f, std::fabs(p.y - baseline)});
        }
    }
    if (!path.empty()) {
        frame.fill(std::move(path), fill);
    }
}

} // namespace kelvar_ui::widgets::effect_view
