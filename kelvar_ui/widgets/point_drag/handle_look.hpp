#pragma once

// The round handle of the effect views: a dot, and around an active handle
// (dragged, or hovered with no drag) a thin ring in the handle's colour.

#include "platform/gui_toolkit/painter.hpp"

namespace kelvar_ui::widgets::point_drag {

inline constexpr float kRingWidth = 1.5f;

// A full circle stroked at the radius, in the colour's RGB at the alpha.
void paint_handle_ring(platform::gui::Painter& painter, platform::gui::Point centre,
                       platform::gui::Colour colour, float radius, float alpha);

// The common handle: active, a ring of radius 11 at alpha 0.55 and a dot of
// radius 6.5; otherwise a dot of radius 5.
void paint_point_handle(platform::gui::Painter& painter, platform::gui::Point centre,
                        platform::gui::Colour colour, bool active);

} // namespace kelvar_ui::widgets::point_drag
