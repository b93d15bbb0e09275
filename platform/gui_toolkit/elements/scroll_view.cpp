/*
 * Computes where the scroll bar's rail and thumb sit for a viewport, a content height and an
 * offset.
 */
#include "platform/gui_toolkit/elements/scroll_view.hpp"

namespace platform::gui {
namespace {

constexpr float min_thumb_height = 16.0f;

} // namespace

ScrollGeometry scroll_geometry(const Rect& viewport, float content_height, float offset,
                               const ScrollbarStyle& style) {
    ScrollGeometry g;
    g.max_offset = std::max(content_height - viewport.height, 0.0f);
    if (g.max_offset <= 0.0f) {
        return g;
    }
    g.rail = {viewport.right() - style.margin - style.width, viewport.y + style.margin, style.width,
              std::max(viewport.height - 2.0f * style.margin, 0.0f)};
    // The thumb shows the visible share of the rail, at least min_thumb_height unless the rail is
    // shorter. With rail 196, viewport 200 and content 400 it is 98 high, and offset 200 of 200
    // puts its top at rail.y + 98.
    float thumb_h = std::max(g.rail.height * viewport.height / content_height,
                             std::min(min_thumb_height, g.rail.height));
    float travel = g.rail.height - thumb_h;
    float t = std::clamp(offset / g.max_offset, 0.0f, 1.0f);
    g.thumb = {g.rail.x, g.rail.y + travel * t, style.width, thumb_h};
    return g;
}

} // namespace platform::gui
