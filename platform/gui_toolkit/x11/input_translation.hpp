#pragma once

// What X11's input events mean to the toolkit: modifiers from an event's
// state, buttons and wheel steps, logical keys and their text from key
// symbols, physical keys from the keyboard's own key names (XKB names each
// key by its position, "AC01" for the key where a US layout has A).

#include "platform/gui_toolkit/event.hpp"
#include "platform/gui_toolkit/keyboard.hpp"
#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace platform::gui::x11 {

// Shift, Control, Alt (Mod1) and Super (Mod4) from an event's state field.
Modifiers modifiers_from_state(unsigned int state);

struct ButtonAction {
    enum class Kind : std::uint8_t { Button, Wheel, Ignored };
    Kind kind = Kind::Ignored;
    MouseButton button = MouseButton::Left;
    // Wheel steps in lines: buttons 4 and 5 scroll up (+1) and down (-1),
    // 6 and 7 left (+1) and right (-1).
    float wheel_x = 0.0f;
    float wheel_y = 0.0f;
};

// X button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheel, 8 back,
// 9 forward; others are reported as Other.
ButtonAction button_action(unsigned int button);

// The key a key symbol names; Character keys carry their text.
Key logical_key(XKeySym symbol);
// The UTF-8 text a key symbol types (empty for keys that type nothing).
std::string key_text(XKeySym symbol);
// The modifier a modifier key sets (nullopt for other keys).
std::optional<Modifiers> modifier_of_key(XKeySym symbol);
// The modifiers once a key was pressed or released, from the event's state
// (which is the state before the event).
Modifiers modifiers_after_key(unsigned int state, XKeySym symbol, bool pressed);

// The physical key of an XKB key name (four characters, unused ones zero).
PhysicalKey physical_key_from_name(std::string_view name);

} // namespace platform::gui::x11
