/*
 * Turns Xlib key symbols, modifier state bits, button numbers and key names into the toolkit's
 * input values, with no state of its own. A symbol resolves first through the named-key switch and
 * only then to the character it types, so space, tab and enter come out named rather than as text,
 * and a symbol matching neither is Unidentified. Event state describes the moment before a key, so
 * modifiers_after_key sets a modifier key's own flag from whether it went down.
 */
#include "platform/gui_toolkit/x11/input_translation.hpp"

#include "platform/gui_toolkit/x11/xlib.hpp"
#include "platform/host_adapter/utf8.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace platform::gui::x11 {
namespace {

// Key symbols above this carry a Unicode scalar value in their low 24 bits.
constexpr KeySym kUnicodeKeysymBase = 0x01000000;

// Returns 0 for a symbol that types nothing; the control codes below 0x20 and from 0x7f to 0x9f
// fall outside both Latin-1 ranges.
std::uint32_t keysym_to_unicode(KeySym symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff)) {
        return static_cast<std::uint32_t>(symbol); // Latin-1 symbols are their own code
    }
    // The low bits are the code: the base plus 0x263A gives 0x263A; codes below 0x20 stay out, and
    // surrogate halves give 0.
    if (symbol >= kUnicodeKeysymBase + 0x20 && symbol <= kUnicodeKeysymBase + 0x10ffff) {
        const auto code = static_cast<std::uint32_t>(symbol - kUnicodeKeysymBase);
        return code >= 0xd800 && code <= 0xdfff ? 0 : code; // a surrogate types nothing
    }
    // Relies on the keypad digit symbols being consecutive: XK_KP_7 gives '0' + 7.
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) {
        return static_cast<std::uint32_t>('0' + (symbol - XK_KP_0));
    }
    switch (symbol) {
    case XK_KP_Space:
        return ' ';
    case XK_KP_Equal:
        return '=';
    case XK_KP_Multiply:
        return '*';
    case XK_KP_Add:
        return '+';
    case XK_KP_Separator:
        return ',';
    case XK_KP_Subtract:
        return '-';
    case XK_KP_Decimal:
        return '.';
    case XK_KP_Divide:
        return '/';
    default:
        return 0;
    }
}

// Left and right variants and keypad twins collapse to one named key; Meta and ISO_Level3_Shift
// both count as Alt.
std::optional<NamedKey> named_key(KeySym symbol) {
    switch (symbol) {
    case XK_Return:
    case XK_KP_Enter:
        return NamedKey::Enter;
    case XK_Escape:
        return NamedKey::Escape;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
        return NamedKey::Tab;
    case XK_space:
    case XK_KP_Space:
        return NamedKey::Space;
    case XK_BackSpace:
        return NamedKey::Backspace;
    case XK_Delete:
    case XK_KP_Delete:
        return NamedKey::Delete;
    case XK_Up:
    case XK_KP_Up:
        return NamedKey::ArrowUp;
    case XK_Down:
    case XK_KP_Down:
        return NamedKey::ArrowDown;
    case XK_Left:
    case XK_KP_Left:
        return NamedKey::ArrowLeft;
    case XK_Right:
    case XK_KP_Right:
        return NamedKey::ArrowRight;
    case XK_Home:
    case XK_KP_Home:
        return NamedKey::Home;
    case XK_End:
    case XK_KP_End:
        return NamedKey::End;
    case XK_Prior:
    case XK_KP_Prior:
        return NamedKey::PageUp;
    case XK_Next:
    case XK_KP_Next:
        return NamedKey::PageDown;
    case XK_Shift_L:
    case XK_Shift_R:
        return NamedKey::Shift;
    case XK_Control_L:
    case XK_Control_R:
        return NamedKey::Control;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
        return NamedKey::Alt;
    case XK_Super_L:
    case XK_Super_R:
        return NamedKey::Super;
    default:
        return std::nullopt;
    }
}

} // namespace

// Reads only four bits: Mod1 becomes alt and Mod4 logo; the lock bit and the other modifier bits
// are dropped.
Modifiers modifiers_from_state(unsigned int state) {
    Modifiers m;
    m.shift = (state & ShiftMask) != 0;
    m.control = (state & ControlMask) != 0;
    m.alt = (state & Mod1Mask) != 0;
    m.logo = (state & Mod4Mask) != 0;
    return m;
}

// Buttons 4 and 5 give a wheel step of +1 and −1 in the last value, 6 and 7 give +1 and −1 in the
// one before it; 8 and 9 are back and forward, and any other number, 0 or past 9, is Other.
ButtonAction button_action(unsigned int button) {
    ButtonAction action;
    switch (button) {
    case Button1:
        action = {ButtonAction::Kind::Button, MouseButton::Left};
        break;
    case Button2:
        action = {ButtonAction::Kind::Button, MouseButton::Middle};
        break;
    case Button3:
        action = {ButtonAction::Kind::Button, MouseButton::Right};
        break;
    case Button4:
        action = {ButtonAction::Kind::Wheel, MouseButton::Left, 0.0f, 1.0f};
        break;
    case Button5:
        action = {ButtonAction::Kind::Wheel, MouseButton::Left, 0.0f, -1.0f};
        break;
    case 6:
        action = {ButtonAction::Kind::Wheel, MouseButton::Left, 1.0f, 0.0f};
        break;
    case 7:
        action = {ButtonAction::Kind::Wheel, MouseButton::Left, -1.0f, 0.0f};
        break;
    case 8:
        action = {ButtonAction::Kind::Button, MouseButton::Back};
        break;
    case 9:
        action = {ButtonAction::Kind::Button, MouseButton::Forward};
        break;
    default:
        action = {ButtonAction::Kind::Button, MouseButton::Other};
        break;
    }
    return action;
}

std::string key_text(KeySym symbol) {
    const std::uint32_t code = keysym_to_unicode(symbol);
    // An empty string, not a NUL character, for a symbol that types nothing.
    if (code == 0) {
        return {};
    }
    std::string text;
    host::append_utf8(text, static_cast<char32_t>(code));
    return text;
}

Key logical_key(KeySym symbol) {
    // Named keys win over text: XK_KP_Space, which keysym_to_unicode also maps to ' ', comes out
    // as Space.
    if (std::optional<NamedKey> named = named_key(symbol)) {
        return Key::named_key(*named);
    }
    std::string text = key_text(symbol);
    // A symbol neither named nor typing a character, such as a function key, is Unidentified.
    if (text.empty()) {
        return Key::named_key(NamedKey::Unidentified);
    }
    return Key::from_character(std::move(text));
}

// Built on named_key, so both sides of a pair, Meta and ISO_Level3_Shift set the same flag; any
// key that is not a modifier gives nullopt.
std::optional<Modifiers> modifier_of_key(KeySym symbol) {
    Modifiers m;
    switch (named_key(symbol).value_or(NamedKey::Unidentified)) {
    case NamedKey::Shift:
        m.shift = true;
        return m;
    case NamedKey::Control:
        m.control = true;
        return m;
    case NamedKey::Alt:
        m.alt = true;
        return m;
    case NamedKey::Super:
        m.logo = true;
        return m;
    default:
        return std::nullopt;
    }
}

// Only the key's own flag is overridden, from `pressed`: pressing Shift_L with state 0 gives shift
// true, and releasing it with ShiftMask still in state gives shift false. The other flags come
// from state unchanged.
Modifiers modifiers_after_key(unsigned int state, KeySym symbol, bool pressed) {
    Modifiers m = modifiers_from_state(state);
    if (std::optional<Modifiers> key = modifier_of_key(symbol)) {
        if (key->shift) {
            m.shift = pressed;
        }
        if (key->control) {
            m.control = pressed;
        }
        if (key->alt) {
            m.alt = pressed;
        }
        if (key->logo) {
            m.logo = pressed;
        }
    }
    return m;
}

// A linear search of a fixed table; an unlisted name gives Unidentified. BKSL and AC12 both give
// Backslash, and RTRN and KPEN both give Enter.
PhysicalKey physical_key_from_name(std::string_view name) {
    // Trailing zero bytes are no part of the name.
    while (!name.empty() && name.back() == '\0') {
        name.remove_suffix(1);
    }
    static constexpr std::pair<std::string_view, PhysicalKey> kNames[] = {
        {"AC01", PhysicalKey::KeyA},         {"AB05", PhysicalKey::KeyB},
        {"AB03", PhysicalKey::KeyC},         {"AC03", PhysicalKey::KeyD},
        {"AD03", PhysicalKey::KeyE},         {"AC04", PhysicalKey::KeyF},
        {"AC05", PhysicalKey::KeyG},         {"AC06", PhysicalKey::KeyH},
        {"AD08", PhysicalKey::KeyI},         {"AC07", PhysicalKey::KeyJ},
        {"AC08", PhysicalKey::KeyK},         {"AC09", PhysicalKey::KeyL},
        {"AB07", PhysicalKey::KeyM},         {"AB06", PhysicalKey::KeyN},
        {"AD09", PhysicalKey::KeyO},         {"AD10", PhysicalKey::KeyP},
        {"AD01", PhysicalKey::KeyQ},         {"AD04", PhysicalKey::KeyR},
        {"AC02", PhysicalKey::KeyS},         {"AD05", PhysicalKey::KeyT},
        {"AD07", PhysicalKey::KeyU},         {"AB04", PhysicalKey::KeyV},
        {"AD02", PhysicalKey::KeyW},         {"AB02", PhysicalKey::KeyX},
        {"AD06", PhysicalKey::KeyY},         {"AB01", PhysicalKey::KeyZ},
        {"AE10", PhysicalKey::Digit0},       {"AE01", PhysicalKey::Digit1},
        {"AE02", PhysicalKey::Digit2},       {"AE03", PhysicalKey::Digit3},
        {"AE04", PhysicalKey::Digit4},       {"AE05", PhysicalKey::Digit5},
        {"AE06", PhysicalKey::Digit6},       {"AE07", PhysicalKey::Digit7},
        {"AE08", PhysicalKey::Digit8},       {"AE09", PhysicalKey::Digit9},
        {"AC11", PhysicalKey::Quote},        {"AC10", PhysicalKey::Semicolon},
        {"AB08", PhysicalKey::Comma},        {"AB09", PhysicalKey::Period},
        {"AB10", PhysicalKey::Slash},        {"AE11", PhysicalKey::Minus},
        {"AE12", PhysicalKey::Equal},        {"AD11", PhysicalKey::BracketLeft},
        {"AD12", PhysicalKey::BracketRight}, {"BKSL", PhysicalKey::Backslash},
        {"AC12", PhysicalKey::Backslash},    {"TLDE", PhysicalKey::Backquote},
        {"SPCE", PhysicalKey::Space},        {"RTRN", PhysicalKey::Enter},
        {"KPEN", PhysicalKey::Enter},        {"ESC", PhysicalKey::Escape},
        {"BKSP", PhysicalKey::Backspace},    {"TAB", PhysicalKey::Tab},
        {"DELE", PhysicalKey::Delete},       {"UP", PhysicalKey::ArrowUp},
        {"DOWN", PhysicalKey::ArrowDown},    {"LEFT", PhysicalKey::ArrowLeft},
        {"RGHT", PhysicalKey::ArrowRight},   {"HOME", PhysicalKey::Home},
        {"END", PhysicalKey::End},           {"PGUP", PhysicalKey::PageUp},
        {"PGDN", PhysicalKey::PageDown},     {"LFSH", PhysicalKey::ShiftLeft},
        {"RTSH", PhysicalKey::ShiftRight},   {"LCTL", PhysicalKey::ControlLeft},
        {"RCTL", PhysicalKey::ControlRight}, {"LALT", PhysicalKey::AltLeft},
        {"RALT", PhysicalKey::AltRight},     {"LWIN", PhysicalKey::SuperLeft},
        {"RWIN", PhysicalKey::SuperRight},
    };
    for (const auto& [key_name, key] : kNames) {
        if (key_name == name) {
            return key;
        }
    }
    return PhysicalKey::Unidentified;
}

} // namespace platform::gui::x11
