/*
 * Builds the Settings the GUI toolkit starts with: the bytes of each font that editor_fonts()
 * lists, in that order, plus FONT_UI at size 16 in TEXT_PRIMARY as the default text look.
 */
#include "kelvar_ui/theme/editor_settings.hpp"

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/text/embedded_fonts.hpp"

namespace kelvar_ui::theme {

using namespace platform::gui;

Settings editor_settings() {
    Settings s;
    for (EmbeddedFontId id : editor_fonts()) {
        s.fonts.push_back(embedded_font(id).bytes);
    }
    s.default_font = FONT_UI;
    s.default_text_size = 16;
    s.default_text_colour = TEXT_PRIMARY;
    return s;
}

} // namespace kelvar_ui::theme
