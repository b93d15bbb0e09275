#pragma once

// Box looks as vector drawings, for controls that keep a part of their look
// in a cached frame (drawn once, then blitted): the same boxes `Painter::
// fill_box` fills, without border or shadow.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

namespace kelvar_ui::theme {

// A rectangle with its corners rounded; each radius is limited to half the
// shorter side.
platform::gui::ShapePath rounded_box_path(const platform::gui::Rect& box,
                                          const platform::gui::CornerRadii& radii);

// Fills the box into the frame with a colour or a box gradient, as fill_box would.
void fill_box_in(platform::gui::ShapeFrame& frame, const platform::gui::Rect& box,
                 const platform::gui::CornerRadii& radii,
                 const platform::gui::Background& background);

} // namespace kelvar_ui::theme
