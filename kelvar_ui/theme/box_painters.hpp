#pragma once

// Box looks: plain and rounded fills, circles, raised and pressed boxes,
// recessed wells and the display panel of the effect views. `a` scales the
// alpha of every colour a painter uses, its own shadows and highlights too.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

namespace kelvar_ui::theme {

using platform::gui::Colour;
using platform::gui::Painter;
using platform::gui::Rect;

void fill_rect(Painter& painter, const Rect& rect, Colour colour);
void fill_rounded_rect(Painter& painter, const Rect& rect, Colour colour, float radius);
void fill_circle(Painter& painter, Colour colour, float cx, float cy, float radius);

// A vertical gradient from `top` to `bottom` with a soft drop shadow, a
// one-pixel light top edge and a one-pixel dark bottom edge.
void paint_raised_box(Painter& painter, const Rect& rect, Colour top, Colour bottom, float radius,
                      float a);
// The raised gradient inverted, with an inner shadow about 3 pixels deep
// under the top edge.
void paint_pressed_box(Painter& painter, const Rect& rect, Colour top, Colour bottom, float radius,
                       float a);
// A dark well with the inner top shadow and a faint highlight below it.
void paint_recessed_box(Painter& painter, const Rect& rect, float radius, float a);
// The same well (and plain rectangles) drawn into a frame that a control caches.
void paint_recessed_box(platform::gui::ShapeFrame& frame, const Rect& rect, float radius, float a);
void fill_rect(platform::gui::ShapeFrame& frame, const Rect& rect, Colour colour);
// The dark panel every effect view draws on.
void paint_display_panel(Painter& painter, const Rect& rect);

} // namespace kelvar_ui::theme
