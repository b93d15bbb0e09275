#pragma once

// The outline of a box with four corner radii as a cairo path.

#include "platform/gui_toolkit/painter.hpp"

typedef struct _cairo cairo_t;

namespace platform::gui {

// Radii are clamped so that two corners never overlap (at most half the
// shorter side each).
void rounded_box_path(cairo_t* cr, const Rect& box, const CornerRadii& radii);

} // namespace platform::gui
