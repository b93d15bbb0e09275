#pragma once

// The looks views attach to their buttons, by the button's status; a button
// is hot while it is hovered or pressed.

#include "platform/gui_toolkit/elements/styles.hpp"

namespace kelvar_ui::theme {

using platform::gui::ButtonStatus;
using platform::gui::ButtonStyle;
using platform::gui::Colour;

inline bool is_hot(ButtonStatus s) {
    return s == ButtonStatus::Hovered || s == ButtonStatus::Pressed;
}

ButtonStyle fx_page_button_style(ButtonStatus status);
ButtonStyle list_button_style(ButtonStatus status);
ButtonStyle browser_item_style(bool selected, ButtonStatus status);
ButtonStyle filter_chip_style(bool selected, ButtonStatus status);
ButtonStyle icon_button_style(ButtonStatus status);
ButtonStyle browser_button_style(bool active, ButtonStatus status);
ButtonStyle tab_style(bool active, ButtonStatus status);
ButtonStyle sync_button_style(Colour colour, bool on, ButtonStatus status);

} // namespace kelvar_ui::theme
