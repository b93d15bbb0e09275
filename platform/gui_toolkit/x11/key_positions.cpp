/*
 * Fills a key-code-indexed table of physical keys for one display by reading XKB key names once at
 * construction, so later lookups through at() need no server round trip.
 */
#include "platform/gui_toolkit/x11/key_positions.hpp"

#include "platform/gui_toolkit/x11/input_translation.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <string_view>

namespace platform::gui::x11 {

KeyPositions::KeyPositions(XDisplay* display) {
    keys_.fill(PhysicalKey::Unidentified);
    // If the keyboard description cannot be fetched, the table stays all Unidentified from the
    // fill above.
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) {
        return;
    }
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
        keyboard->names->keys != nullptr) {
        // Key codes run over the server's range, and any code outside the 256-entry table is
        // skipped.
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            if (code >= 0 && static_cast<std::size_t>(code) < keys_.size()) {
                keys_[static_cast<std::size_t>(code)] = physical_key_from_name(
                    std::string_view(keyboard->names->keys[code].name, XkbKeyNameLength));
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
}

} // namespace platform::gui::x11
