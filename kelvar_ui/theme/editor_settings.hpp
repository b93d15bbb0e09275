#pragma once

// What the editor tells the GUI toolkit before it starts: the fonts it
// registers and the default text look.

#include "platform/gui_toolkit/settings.hpp"

namespace kelvar_ui::theme {

// The editor's six fonts, Geist 16 by default.
platform::gui::Settings editor_settings();

} // namespace kelvar_ui::theme
