/*
 * Traces a closed rounded rectangle into the cairo path, clockwise on screen, one corner at a time
 * starting at the top left.
 */
#include "platform/gui_toolkit/software/rounded_box.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace platform::gui {

void rounded_box_path(cairo_t* cr, const Rect& box, const CornerRadii& radii) {
    double x = box.x, y = box.y, w = box.width, h = box.height;
    // Each radius is clamped to half the shorter side, and to zero for negative sizes; e.g. a 40 x
    // 10 box with radius 8 gets radius 5.
    double limit = std::max(std::min(w, h) / 2.0, 0.0);
    auto r = [&](float v) { return std::clamp(double(v), 0.0, limit); };
    double tl = r(radii.top_left), tr = r(radii.top_right);
    double br = r(radii.bottom_right), bl = r(radii.bottom_left);
    constexpr double pi = 3.14159265358979323846;
    // A new sub-path keeps the first arc from joining a previous point. Each later arc joins the
    // current point with a straight edge.
    cairo_new_sub_path(cr);
    if (tl > 0) {
        cairo_arc(cr, x + tl, y + tl, tl, pi, 1.5 * pi);
    } else {
        cairo_move_to(cr, x, y);
    }
    if (tr > 0) {
        cairo_arc(cr, x + w - tr, y + tr, tr, 1.5 * pi, 2 * pi);
    } else {
        cairo_line_to(cr, x + w, y);
    }
    if (br > 0) {
        cairo_arc(cr, x + w - br, y + h - br, br, 0, 0.5 * pi);
    } else {
        cairo_line_to(cr, x + w, y + h);
    }
    if (bl > 0) {
        cairo_arc(cr, x + bl, y + h - bl, bl, 0.5 * pi, pi);
    } else {
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

} // namespace platform::gui
