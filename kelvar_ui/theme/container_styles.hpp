#pragma once

// The looks views attach to their containers; each a constant recipe of its
// inputs.

#include "platform/gui_toolkit/elements/styles.hpp"

namespace kelvar_ui::theme {

using platform::gui::Colour;
using platform::gui::ContainerStyle;

// Black at alpha 0.45, offset (0, 1), blur 2.
platform::gui::Shadow raised_shadow();

ContainerStyle fx_page_chip_style(Colour colour, bool disabled);
ContainerStyle fx_page_panel_style(Colour colour);
ContainerStyle fx_page_flag_style(bool on);
ContainerStyle mod_source_chip_style(bool highlighted, Colour colour);
ContainerStyle mod_knob_frame_style();
ContainerStyle tooltip_style();
ContainerStyle key_hint_style();
ContainerStyle browser_row_style(Colour colour);
ContainerStyle panel_title_style();
ContainerStyle solid_background_style(Colour colour);
ContainerStyle panel_style();
ContainerStyle compact_button_style();
ContainerStyle header_style();
ContainerStyle sync_toggle_style();

} // namespace kelvar_ui::theme
