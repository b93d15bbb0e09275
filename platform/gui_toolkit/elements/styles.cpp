/*
 * Paints a style record's box with one fill_box call.
 */
#include "platform/gui_toolkit/elements/styles.hpp"

namespace platform::gui {

void paint_style_box(Painter& painter, const Rect& bounds,
                     const std::optional<Background>& background, const Border& border,
                     const Shadow& shadow) {
    bool has_border = border.width > 0.0f && border.colour.a > 0.0f;
    bool has_shadow = shadow.colour.a > 0.0f;
    // The call is skipped only when the box has no background, no visible border and no visible
    // shadow.
    if (!background && !has_border && !has_shadow) {
        return;
    }
    // A missing background is passed as transparent, so the border and shadow still paint.
    painter.fill_box({bounds, border, shadow}, background.value_or(TRANSPARENT));
}

} // namespace platform::gui
