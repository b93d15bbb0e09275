#include "kelvar_ui/shell/panel_builders.hpp"

#include "platform/gui_toolkit/text/utf8.hpp"

namespace kelvar_ui::shell {

std::string icon_glyph(std::uint32_t code) {
    // Phosphor's copy and clipboard glyphs.
    return platform::gui::encode_utf8(code == kCopyIcon ? U'\uE1CA' : U'\uE198');
}

} // namespace kelvar_ui::shell
