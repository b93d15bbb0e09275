/*
 * Free helpers for the dropdown: where its menu box goes in the window, how its arrow handle is
 * stroked, and the colours used when no style function is given.
 */
#include "platform/gui_toolkit/elements/dropdown.hpp"

#include "platform/gui_toolkit/shape.hpp"

namespace platform::gui {

// Worked: 4 items of 20 with border 1 give height 82. A field from y 540 to 560 in a 580-high
// window cannot fit below (642 > 580) but fits above at y 458. When neither side fits, the box is
// pinned to the window bottom, or the top if taller, and its height is capped at the window's,
// leaving the rest to scrolling.
Rect dropdown_menu_bounds(const Rect& field, std::size_t items, float item_height, float border,
                          Size window) {
    float height = float(items) * item_height + 2.0f * border;
    float y = 0.0f;
    if (field.bottom() + height <= window.height) {
        y = field.bottom();
    } else if (field.y - height >= 0.0f) {
        y = field.y - height;
    } else {
        y = std::max(window.height - height, 0.0f);
        height = std::min(height, window.height);
    }
    return {field.x, y, field.width, height};
}

void paint_dropdown_handle(Painter& painter, Point centre, float size, Colour colour) {
    float half = size / 2.0f;
    ShapePath chevron;
    chevron.move_to({centre.x - half, centre.y - half / 2.0f})
        .line_to({centre.x, centre.y + half / 2.0f})
        .line_to({centre.x + half, centre.y - half / 2.0f});
    // Stroke width scales with the icon but never drops below one pixel. The frame is grown by
    // that width so the round caps at the chevron's ends are not cut off.
    float width = std::max(size / 6.0f, 1.0f);
    ShapeFrame frame(Rect{centre.x - half, centre.y - half, size, size}.expanded(width));
    frame.stroke(std::move(chevron),
                 Stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f});
    painter.draw_frame(frame);
}

DropdownStyle default_dropdown_style(DropdownStatus status) {
    DropdownStyle style;
    style.background = Colour::rgb8(36, 40, 45);
    style.text_colour = Colour::rgb8(233, 235, 238);
    style.placeholder_colour = Colour::rgb8(126, 132, 140);
    style.handle_colour = Colour::rgb8(126, 132, 140);
    // Idle fields get the grey border; hovered and opened ones get the blue one.
    style.border = {status == DropdownStatus::Active ? Colour::rgb8(58, 63, 70)
                                                     : Colour::rgb8(106, 157, 234),
                    1.0f, CornerRadii::all(4.0f)};
    return style;
}

} // namespace platform::gui
