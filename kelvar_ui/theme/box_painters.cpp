/*
 * Paints the theme's boxes by sending one or more fill_box calls to a Painter, each with a
 * transparent zero-width border, and builds shading by layering a second gradient box over the
 * first. The recessed well is written once as a template that takes a box-filling callback, so the
 * Painter version and the cached ShapeFrame version draw the same three boxes in the same order.
 * In the raised, pressed and recessed painters, the alpha factor `a` multiplies into every colour,
 * shadow and highlight. The display panel uses its alphas unscaled.
 */
#include "kelvar_ui/theme/box_painters.hpp"

#include "kelvar_ui/theme/box_paths.hpp"
#include "kelvar_ui/theme/palette.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

// Base alphas: the box painters scale them by the caller's `a`, and the display panel uses the
// inner shadow and light edge alphas as they stand.
constexpr float raised_shadow_alpha = 0.45f;
constexpr float edge_light_alpha = 0.07f;
constexpr float edge_dark_alpha = 0.28f;
constexpr float inner_shadow_alpha = 0.55f;
constexpr float inner_shadow_depth = 3.0f; // pixels

// Every box drawn here has a transparent zero-width border, so only the background and the shadow
// show. The shadow is none unless given.
void fill(Painter& painter, const Rect& rect, float radius, const Background& background,
          Shadow shadow = {}) {
    painter.fill_box({rect, {TRANSPARENT, 0.0f, CornerRadii::all(radius)}, shadow}, background);
}

// Black fading out within about 3 pixels below the top edge, never past the middle.
Gradient inner_top_shadow(float height, float a) {
    // The clear stop sits at depth / height, capped at 0.5. Heights under 1 count as 1, so there
    // is no division by zero. For example, height 30 gives 0.1 and height 4 gives 0.75, which is
    // capped to 0.5.
    return vertical_gradient(
        {{0.0f, BLACK.scale_alpha(inner_shadow_alpha * a)},
         {std::min(inner_shadow_depth / std::max(height, 1.0f), 0.5f), CLEAR}});
}

} // namespace

void fill_rect(Painter& painter, const Rect& rect, Colour colour) {
    fill(painter, rect, 0.0f, colour);
}

void fill_rounded_rect(Painter& painter, const Rect& rect, Colour colour, float radius) {
    fill(painter, rect, radius, colour);
}

void fill_circle(Painter& painter, Colour colour, float cx, float cy, float radius) {
    // A square of side 2·radius centred on (cx, cy), with every corner rounded by radius.
    fill(painter, {cx - radius, cy - radius, 2.0f * radius, 2.0f * radius}, radius, colour);
}

void paint_raised_box(Painter& painter, const Rect& rect, Colour top, Colour bottom, float radius,
                      float a) {
    // The base box: the top colour at the top, the bottom colour at the bottom, and a drop shadow
    // 1 pixel down with blur 2.
    fill(painter, rect, radius,
         vertical_gradient({{0.0f, top.scale_alpha(a)}, {1.0f, bottom.scale_alpha(a)}}),
         Shadow{BLACK.scale_alpha(raised_shadow_alpha * a), {0.0f, 1.0f}, 2.0f});
    // e is the share of the height that one pixel takes. Heights under 2 count as 2, so e is at
    // most 0.5 and the two clear stops never cross. Height 20 gives 0.05: the light edge fades by
    // 0.05 and the dark edge starts at 0.95. Height 1 gives stops 0, 0.5, 0.5, 1.
    float e = 1.0f / std::max(rect.height, 2.0f);
    fill(painter, rect, radius,
         vertical_gradient({{0.0f, WHITE.scale_alpha(edge_light_alpha * a)},
                            {std::min(e, 1.0f), CLEAR},
                            {std::clamp(1.0f - e, 0.0f, 1.0f), CLEAR},
                            {1.0f, BLACK.scale_alpha(edge_dark_alpha * a)}}));
}

void paint_pressed_box(Painter& painter, const Rect& rect, Colour top, Colour bottom, float radius,
                       float a) {
    // The raised gradient turned upside down, with no drop shadow, and then the inner shadow laid
    // over it.
    fill(painter, rect, radius,
         vertical_gradient({{0.0f, bottom.scale_alpha(a)}, {1.0f, top.scale_alpha(a)}}));
    fill(painter, rect, radius, inner_top_shadow(rect.height, a));
}

// The well's three boxes, handed to `box` (a painter's or a frame's fill).
template <class Box>
void recessed_box(Box&& box, const Rect& rect, float radius, float a) {
    box(rect, CornerRadii::all(radius), WELL_FILL.scale_alpha(a));
    box(rect, CornerRadii::all(radius), inner_top_shadow(rect.height, a));
    float half = rect.width / 2.0f;
    // The highlight is inset by the radius, but by no more than half the width, so its width never
    // goes negative. A NaN width falls back to the radius. For example, width 6 with radius 8
    // gives m = 3 and a highlight of width 0 at x + 3.
    float m = std::isnan(half) ? radius : std::min(radius, half);
    // The highlight is one pixel tall, starts at the well's bottom edge (y + height) and has
    // square corners.
    box(Rect{rect.x + m, rect.y + rect.height, std::max(rect.width - 2.0f * m, 0.0f), 1.0f},
        CornerRadii{}, WHITE.scale_alpha(edge_light_alpha * a));
}

void paint_recessed_box(Painter& painter, const Rect& rect, float radius, float a) {
    // Adapts the callback to a borderless, shadowless fill_box on the painter.
    recessed_box(
        [&](const Rect& r, CornerRadii radii, const Background& background) {
            painter.fill_box({r, {TRANSPARENT, 0.0f, radii}, {}}, background);
        },
        rect, radius, a);
}

// The same three boxes, filled as paths into the frame by fill_box_in.
void paint_recessed_box(ShapeFrame& frame, const Rect& rect, float radius, float a) {
    recessed_box([&](const Rect& r, CornerRadii radii,
                     const Background& background) { fill_box_in(frame, r, radii, background); },
                 rect, radius, a);
}

void fill_rect(ShapeFrame& frame, const Rect& rect, Colour colour) {
    fill_box_in(frame, rect, {}, colour);
}

void paint_display_panel(Painter& painter, const Rect& rect) {
    // A 1-pixel EDGE_DARK border with radius 4 around PANEL_FILL.
    painter.fill_box({rect, {EDGE_DARK, 1.0f, CornerRadii::all(4.0f)}, {}}, PANEL_FILL);
    // The inner top shadow fades out within its depth (never past the middle):
    // only that band is painted, since below it the shadow is clear and the
    // whole panel's worth of gradient would change no pixel.
    const float inner_height = std::max(rect.height - 2.0f, 0.0f);
    // Height 30 gives an inner height of 28 and a band 3 deep. Height 5 gives 1.5. Height 2 or
    // less gives 0.
    const float shadow_height = std::min(inner_shadow_depth, inner_height / 2.0f);
    // The band sits 1 pixel inside the border. Its top corners are rounded by 3, one less than the
    // outer radius, and its bottom corners are square.
    painter.fill_box(
        {{rect.x + 1.0f, rect.y + 1.0f, std::max(rect.width - 2.0f, 0.0f), shadow_height},
         {TRANSPARENT, 0.0f, CornerRadii{3.0f, 3.0f, 0.0f, 0.0f}},
         {}},
        vertical_gradient({{0.0f, BLACK.scale_alpha(inner_shadow_alpha)}, {1.0f, CLEAR}}));
    // A faint line one pixel tall just below the panel, inset 4 on each side, with its width
    // floored at 0.
    fill_rect(painter,
              {rect.x + 4.0f, rect.y + rect.height, std::max(rect.width - 8.0f, 0.0f), 1.0f},
              WHITE.scale_alpha(edge_light_alpha));
}

} // namespace kelvar_ui::theme
