#pragma once

// Keys as the window system reports them: the logical key (what the layout
// makes of it), the physical position (as on a US layout) and the modifiers.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform::gui {

enum class NamedKey : std::uint8_t {
    Character, // the key types `Key::character`
    Enter,
    Escape,
    Tab,
    Space,
    Backspace,
    Delete,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,
    Control,
    Alt,
    Super,
    Unidentified,
};

struct Key {
    NamedKey named = NamedKey::Unidentified;
    std::string character; // set for NamedKey::Character

    static Key named_key(NamedKey k) { return {k, {}}; }
    static Key from_character(std::string text) { return {NamedKey::Character, std::move(text)}; }
    bool is(NamedKey k) const { return named == k; }
    bool is_character(std::string_view text) const {
        return named == NamedKey::Character && character == text;
    }
};

enum class PhysicalKey : std::uint8_t {
    Unidentified,
    KeyA,
    KeyB,
    KeyC,
    KeyD,
    KeyE,
    KeyF,
    KeyG,
    KeyH,
    KeyI,
    KeyJ,
    KeyK,
    KeyL,
    KeyM,
    KeyN,
    KeyO,
    KeyP,
    KeyQ,
    KeyR,
    KeyS,
    KeyT,
    KeyU,
    KeyV,
    KeyW,
    KeyX,
    KeyY,
    KeyZ,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Quote,
    Semicolon,
    Comma,
    Period,
    Slash,
    Minus,
    Equal,
    BracketLeft,
    BracketRight,
    Backslash,
    Backquote,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    Delete,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    ShiftLeft,
    ShiftRight,
    ControlLeft,
    ControlRight,
    AltLeft,
    AltRight,
    SuperLeft,
    SuperRight,
};

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool logo = false;

    friend bool operator==(const Modifiers&, const Modifiers&) = default;

    // The platform's command key: Control on Linux (Command on a Mac keyboard).
    bool command() const { return control; }
    bool any() const { return shift || control || alt || logo; }
};

} // namespace platform::gui
