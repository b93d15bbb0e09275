/*
 * Paints the round point handles of the effect views: a filled dot, and for an active handle a
 * faint full-circle ring around it first, both in the handle's colour.
 */
#include "kelvar_ui/widgets/point_drag/handle_look.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"

namespace kelvar_ui::widgets::point_drag {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kRingRadius = 11.0f;
constexpr float kRingAlpha = 0.55f;
constexpr float kActiveDotRadius = 6.5f;
constexpr float kDotRadius = 5.0f;

} // namespace

void paint_handle_ring(platform::gui::Painter& painter, platform::gui::Point centre,
                       platform::gui::Colour colour, float radius, float alpha) {
    // The arc from 0 to kTwoPi is one full turn, so the ring closes; kRingWidth is the header's
    // 1.5 px.
    theme::stroke_arc(painter, colour.with_alpha(alpha), centre, radius, 0.0f, kTwoPi, kRingWidth);
}

void paint_point_handle(platform::gui::Painter& painter, platform::gui::Point centre,
                        platform::gui::Colour colour, bool active) {
    if (active) {
        paint_handle_ring(painter, centre, colour, kRingRadius, kRingAlpha);
    }
    // An active dot grows from radius 5 to 6.5, still well inside the ring at radius 11.
    theme::fill_circle(painter, colour, centre.x, centre.y, active ? kActiveDotRadius : kDotRadius);
}

} // namespace kelvar_ui::widgets::point_drag
