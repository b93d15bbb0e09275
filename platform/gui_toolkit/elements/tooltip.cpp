/*
 * Computes where a tooltip box goes relative to its content or the pointer, then pulls it back
 * inside the window.
 */
#include "platform/gui_toolkit/elements/tooltip.hpp"

namespace platform::gui {
namespace {

// Below-right of the pointer, clear of the arrow's tip.
constexpr float pointer_clearance = 16.0f;

} // namespace

Point tooltip_origin(TooltipPosition position, const Rect& content, Size box, Point pointer,
                     float gap) {
    // Centres the box on the content along the other axis. For example, content at x 100 with
    // width 80 and a box 40 wide give x 120.
    float centre_x = content.x + (content.width - box.width) / 2.0f;
    float centre_y = content.y + (content.height - box.height) / 2.0f;
    switch (position) {
    case TooltipPosition::Above:
        return {centre_x, content.y - gap - box.height};
    case TooltipPosition::Below:
        return {centre_x, content.bottom() + gap};
    case TooltipPosition::Left:
        return {content.x - gap - box.width, centre_y};
    case TooltipPosition::Right:
        return {content.right() + gap, centre_y};
    case TooltipPosition::FollowCursor:
        return {pointer.x + gap, pointer.y + pointer_clearance + gap};
    }
    // Reached only for a value outside the enum.
    return content.position();
}

Point keep_inside(Point origin, Size box, Size window) {
    // The right and bottom edges are pulled in first and the zero clamp comes last, so a box
    // larger than the window keeps to its top-left corner.
    float x = std::min(origin.x, window.width - box.width);
    float y = std::min(origin.y, window.height - box.height);
    return {std::max(x, 0.0f), std::max(y, 0.0f)};
}

} // namespace platform::gui
