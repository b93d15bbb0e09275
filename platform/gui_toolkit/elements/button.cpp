/*
 * Provides the look for each button status when no style function is set.
 */
#include "platform/gui_toolkit/elements/button.hpp"

namespace platform::gui {

// All statuses share a 4-unit corner radius, and only Disabled changes the text colour, dimming it
// along with a darker background. A status outside the four cases keeps the default style plus the
// radius.
ButtonStyle default_button_style(ButtonStatus status) {
    ButtonStyle style;
    style.border.radius = CornerRadii::all(4.0f);
    switch (status) {
    case ButtonStatus::Active:
        style.background = Colour::rgb8(58, 63, 70);
        style.text_colour = Colour::rgb8(233, 235, 238);
        break;
    case ButtonStatus::Hovered:
        style.background = Colour::rgb8(74, 80, 88);
        style.text_colour = Colour::rgb8(233, 235, 238);
        break;
    case ButtonStatus::Pressed:
        style.background = Colour::rgb8(44, 48, 54);
        style.text_colour = Colour::rgb8(233, 235, 238);
        break;
    case ButtonStatus::Disabled:
        style.background = Colour::rgb8(36, 40, 45);
        style.text_colour = Colour::rgb8(90, 96, 104);
        break;
    }
    return style;
}

} // namespace platform::gui
