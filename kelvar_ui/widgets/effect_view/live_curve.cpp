#include "kelvar_ui/widgets/effect_view/live_curve.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::effect_view {

using namespace platform::gui;

namespace {

// How far (in logical pixels) a point may sit off the line through its
// neighbours and still be left out: far below what a pixel shows.
constexpr float kStraightness = 0.01f;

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

// Whether `p` lies on the segment's line from `a` to `b`, between them.
bool on_the_way(Point a, Point p, Point b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0.0f)) {
        return p.x == a.x && p.y == a.y;
    }
    const float off = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
    const float along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length);
    return off <= kStraightness && along >= 0.0f && along <= 1.0f;
}

} // namespace

void stroke_live_curve(Painter& painter, const std::vector<Point>& points, Colour colour,
                       float width) {
    if (points.empty()) {
        return;
    }
    ShapeFrame frame(bounds_of(points).expanded(width));
    frame.set_quick_edges(true);
    // A point that only continues a straight run draws nothing of its own (a
    // flat response is two points, not hundreds).
    ShapePath path;
    path.move_to(points.front());
    Point kept = points.front();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        if (!on_the_way(kept, points[i], points[i + 1])) {
            path.line_to(points[i]);
            kept = points[i];
        }
    }
    path.line_to(points.back());
    frame.stroke(std::move(path), Stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f});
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
    // One box per run of touching columns of one height: boxes that do not
    // overlap, each filled on its own, are the painter's fastest shape.
    std::size_t i = 0;
    while (i < points.size()) {
        const Point& first = points[i];
        float right = first.x + column_width;
        std::size_t next = i + 1;
        while (next < points.size() && points[next].y == first.y && points[next].x <= right &&
               points[next].x >= first.x) {
            right = std::max(right, points[next].x + column_width);
            ++next;
        }
        if (std::fabs(baseline - first.y) > 0.5f) {
            frame.fill(ShapePath().rectangle({first.x, std::min(first.y, baseline), right - first.x,
                                              std::fabs(baseline - first.y)}),
                       colour);
        }
        i = next;
    }
    painter.draw_frame(frame);
}

} // namespace kelvar_ui::widgets::effect_view
