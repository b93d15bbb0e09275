/*
 * Records vector paths as lists of segments, and frames as the fill or stroke operations drawn
 * with them. Each path builder appends one Segment and returns the path itself, so calls chain.
 * line, circle, rectangle and polyline are built only from move_to, line_to, arc and close. A
 * frame's fill and stroke each append one Operation that carries the path, with exactly one of
 * fill or stroke set.
 */
#include "platform/gui_toolkit/shape.hpp"

#include <cmath>

namespace platform::gui {

ShapePath& ShapePath::move_to(Point p) {
    segments_.push_back({Verb::MoveTo, p});
    return *this;
}

ShapePath& ShapePath::line_to(Point p) {
    segments_.push_back({Verb::LineTo, p});
    return *this;
}

ShapePath& ShapePath::arc(Point centre, float radius, float start, float end) {
    segments_.push_back({Verb::Arc, centre, radius, start, end});
    return *this;
}

ShapePath& ShapePath::close() {
    segments_.push_back({Verb::Close});
    return *this;
}

ShapePath& ShapePath::line(Point from, Point to) {
    return move_to(from).line_to(to);
}

ShapePath& ShapePath::circle(Point centre, float radius) {
    // Starting at angle 0 on the circle makes the arc's joining line zero-length; 6.28318531 is
    // one full turn in radians.
    move_to({centre.x + radius, centre.y});
    arc(centre, radius, 0.0f, 6.28318531f);
    return close();
}

ShapePath& ShapePath::rectangle(const Rect& r) {
    move_to({r.x, r.y});
    line_to({r.right(), r.y});
    line_to({r.right(), r.bottom()});
    line_to({r.x, r.bottom()});
    return close();
}

ShapePath& ShapePath::polyline(const std::vector<Point>& points) {
    // An empty list adds nothing. The first point opens a subpath and the rest join it, and the
    // subpath is left open.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            move_to(points[i]);
        } else {
            line_to(points[i]);
        }
    }
    return *this;
}

Rect ShapePath::bounds() const {
    // Starting from infinities lets the first point taken set every edge.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    auto take = [&](float x0, float y0, float x1, float y1) {
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    for (const Segment& s : segments_) {
        if (s.verb == Verb::MoveTo || s.verb == Verb::LineTo) {
            take(s.p.x, s.p.y, s.p.x, s.p.y);
        } else if (s.verb == Verb::Arc) {
            take(s.p.x - s.radius, s.p.y - s.radius, s.p.x + s.radius, s.p.y + s.radius);
        }
    }
    // This is only true when no MoveTo, LineTo or Arc was seen, so such a path gives an empty
    // Rect.
    if (left > right) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

void ShapeFrame::fill(ShapePath path, ShapeFill fill) {
    operations_.push_back({std::move(path), std::move(fill), std::nullopt});
}

void ShapeFrame::stroke(ShapePath path, Stroke stroke) {
    operations_.push_back({std::move(path), std::nullopt, std::move(stroke)});
}

} // namespace platform::gui
