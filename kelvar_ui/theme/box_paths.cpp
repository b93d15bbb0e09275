/*
 * Builds the closed outline of a rounded rectangle as a ShapePath and fills it into a ShapeFrame.
 * fill_box_in takes the outline from rounded_box_path and fills it with a solid colour, or with a
 * linear gradient whose start and end points gradient_line derives from the box and the gradient's
 * angle.
 */
#include "kelvar_ui/theme/box_paths.hpp"

#include <algorithm>

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

constexpr float kPi = 3.14159265f;

} // namespace

ShapePath rounded_box_path(const Rect& box, const CornerRadii& radii) {
    // Half the shorter side, and never negative. A 6 by 20 box gives 3.
    const float limit = std::max(std::min(box.width, box.height) / 2.0f, 0.0f);
    // Zero, negative and NaN radii give square corners.
    auto r = [limit](float v) { return v > 0.0f ? std::min(v, limit) : 0.0f; }; // NaN -> 0
    const float tl = r(radii.top_left), tr = r(radii.top_right);
    const float br = r(radii.bottom_right), bl = r(radii.bottom_left);
    const float x = box.x, y = box.y, w = box.width, h = box.height;
    ShapePath path;
    // Clockwise from the top-left corner, as the painter builds its boxes.
    if (tl > 0.0f) {
        path.arc({x + tl, y + tl}, tl, kPi, 1.5f * kPi);
    } else {
        path.move_to({x, y});
    }
    if (tr > 0.0f) {
        path.arc({x + w - tr, y + tr}, tr, 1.5f * kPi, 2.0f * kPi);
    } else {
        path.line_to({x + w, y});
    }
    if (br > 0.0f) {
        path.arc({x + w - br, y + h - br}, br, 0.0f, 0.5f * kPi);
    } else {
        path.line_to({x + w, y + h});
    }
    if (bl > 0.0f) {
        path.arc({x + bl, y + h - bl}, bl, 0.5f * kPi, kPi);
    } else {
        path.line_to({x, y + h});
    }
    return std::move(path.close());
}

void fill_box_in(ShapeFrame& frame, const Rect& box, const CornerRadii& radii,
                 const Background& background) {
    // Zero, negative and NaN sizes all fail this test, so nothing is filled.
    if (!(box.width > 0.0f && box.height > 0.0f)) {
        return;
    }
    ShapePath path = rounded_box_path(box, radii);
    if (const auto* colour = std::get_if<Colour>(&background)) {
        frame.fill(std::move(path), *colour);
        return;
    }
    // Any background that is not a colour is read as a gradient.
    const Gradient& g = std::get<Gradient>(background);
    const GradientLine line = gradient_line(box, g.angle);
    frame.fill(std::move(path), LinearGradient{line.start, line.end, g.stops});
}

} // namespace kelvar_ui::theme
