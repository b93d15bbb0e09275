#pragma once

// The look of every dropdown list of the effects page: a raised field that
// lights its border in the accent when hovered and looks pressed while its
// menu is open, and a dark menu whose highlighted option stands on the
// surface colour.

#include "platform/gui_toolkit/elements/styles.hpp"

namespace kelvar_ui::panels {

platform::gui::DropdownStyle dropdown_style(platform::gui::Colour accent,
                                            platform::gui::DropdownStatus status);
platform::gui::MenuStyle dropdown_menu_style();

} // namespace kelvar_ui::panels
