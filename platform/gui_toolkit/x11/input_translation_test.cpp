/*
 * Checks the pure translation functions against fixed X11 values: state masks to modifiers, button
 * numbers to buttons or wheel steps, key symbols to logical keys and text, and XKB key names to
 * physical keys. Each table-driven test streams the input value into the failure message, so a
 * failing row can be told apart.
 */
#include "platform/gui_toolkit/x11/input_translation.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <gtest/gtest.h>

namespace platform::gui::x11 {
namespace {

TEST(X11Input, ModifiersComeFromTheStateBits) {
    EXPECT_EQ(modifiers_from_state(0), Modifiers{});
    // All four recognised masks together must set all four flags. Alt comes from Mod1 and logo
    // comes from Mod4.
    const Modifiers all = modifiers_from_state(ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    EXPECT_TRUE(all.shift && all.control && all.alt && all.logo);
    // Caps and Num Lock are no modifiers to the toolkit.
    EXPECT_EQ(modifiers_from_state(LockMask | Mod2Mask), Modifiers{});
    // The state is the one before the event: a Shift press sets Shift, its
    // release clears it, other keys leave the state as it was.
    EXPECT_TRUE(modifiers_after_key(0, XK_Shift_L, true).shift);
    // Releasing the right Shift clears shift, because the state's ShiftMask does not tell left
    // from right.
    EXPECT_FALSE(modifiers_after_key(ShiftMask, XK_Shift_R, false).shift);
    // A non-modifier key passes the prior state through unchanged, here keeping Control.
    EXPECT_TRUE(modifiers_after_key(ControlMask, XK_a, true).control);
    EXPECT_TRUE(modifiers_after_key(0, XK_Super_L, true).logo);
}

TEST(X11Input, ButtonsAndWheelSteps) {
    // Each row is one X button number with its expected kind, and either the mouse button or the
    // wheel steps depending on that kind.
    struct Case {
        unsigned int button;
        ButtonAction::Kind kind;
        MouseButton mouse;
        float x;
        float y;
    };
    // Button 12 shows that numbers beyond 9 are still buttons, reported as Other, rather than
    // ignored.
    const Case cases[] = {
        {1, ButtonAction::Kind::Button, MouseButton::Left, 0, 0},
        {2, ButtonAction::Kind::Button, MouseButton::Middle, 0, 0},
        {3, ButtonAction::Kind::Button, MouseButton::Right, 0, 0},
        {4, ButtonAction::Kind::Wheel, MouseButton::Left, 0, 1},
        {5, ButtonAction::Kind::Wheel, MouseButton::Left, 0, -1},
        {6, ButtonAction::Kind::Wheel, MouseButton::Left, 1, 0},
        {7, ButtonAction::Kind::Wheel, MouseButton::Left, -1, 0},
        {8, ButtonAction::Kind::Button, MouseButton::Back, 0, 0},
        {9, ButtonAction::Kind::Button, MouseButton::Forward, 0, 0},
        {12, ButtonAction::Kind::Button, MouseButton::Other, 0, 0},
    };
    for (const Case& c : cases) {
        const ButtonAction action = button_action(c.button);
        EXPECT_EQ(action.kind, c.kind) << c.button;
        // Only the fields that matter for the kind are compared. Wheel rows carry
        // MouseButton::Left as filler, and button rows carry zero steps.
        if (c.kind == ButtonAction::Kind::Button) {
            EXPECT_EQ(action.button, c.mouse) << c.button;
        } else {
            EXPECT_EQ(action.wheel_x, c.x) << c.button;
            EXPECT_EQ(action.wheel_y, c.y) << c.button;
        }
    }
}

TEST(X11Input, KeysAndTheirText) {
    struct Case {
        KeySym symbol;
        NamedKey named;
        const char* text;
    };
    // Rows cover plain and Latin-1 symbols, a Unicode symbol, and a keypad digit that types text.
    // They also cover Space, a named key that still types a space, and keys that are named but
    // type nothing. Keypad aliases of named keys, the modifiers, and F5 (which maps to
    // Unidentified) are included too.
    const Case cases[] = {
        {XK_a, NamedKey::Character, "a"},
        {XK_A, NamedKey::Character, "A"},
        {XK_semicolon, NamedKey::Character, ";"},
        {XK_eacute, NamedKey::Character, "\u00e9"},
        {0x010020ac, NamedKey::Character, "\u20ac"}, // a Unicode key symbol: the euro sign
        {XK_KP_7, NamedKey::Character, "7"},
        {XK_space, NamedKey::Space, " "},
        {XK_Return, NamedKey::Enter, ""},
        {XK_KP_Enter, NamedKey::Enter, ""},
        {XK_Escape, NamedKey::Escape, ""},
        {XK_ISO_Left_Tab, NamedKey::Tab, ""},
        {XK_BackSpace, NamedKey::Backspace, ""},
        {XK_Delete, NamedKey::Delete, ""},
        {XK_Up, NamedKey::ArrowUp, ""},
        {XK_KP_Down, NamedKey::ArrowDown, ""},
        {XK_Prior, NamedKey::PageUp, ""},
        {XK_Next, NamedKey::PageDown, ""},
        {XK_Shift_R, NamedKey::Shift, ""},
        {XK_Control_L, NamedKey::Control, ""},
        {XK_Alt_L, NamedKey::Alt, ""},
        {XK_Super_R, NamedKey::Super, ""},
        {XK_F5, NamedKey::Unidentified, ""},
    };
    // The failing key symbol is printed in hexadecimal.
    for (const Case& c : cases) {
        const Key key = logical_key(c.symbol);
        EXPECT_EQ(key.named, c.named) << std::hex << c.symbol;
        EXPECT_EQ(key_text(c.symbol), c.text) << std::hex << c.symbol;
        // Only Character keys are expected to carry their text in key.character; for named keys
        // that field is not checked.
        if (c.named == NamedKey::Character) {
            EXPECT_EQ(key.character, c.text);
        }
    }
}

// Expected keys follow a US layout: AD01, AC01 and AB01 are where Q, A and Z sit, whatever layout
// is active.
TEST(X11Input, PhysicalKeysByTheirXkbNames) {
    EXPECT_EQ(physical_key_from_name("AC01"), PhysicalKey::KeyA);
    EXPECT_EQ(physical_key_from_name("AD01"), PhysicalKey::KeyQ);
    EXPECT_EQ(physical_key_from_name("AB01"), PhysicalKey::KeyZ);
    EXPECT_EQ(physical_key_from_name("AC10"), PhysicalKey::Semicolon);
    EXPECT_EQ(physical_key_from_name("AC11"), PhysicalKey::Quote);
    EXPECT_EQ(physical_key_from_name("AE10"), PhysicalKey::Digit0);
    // Names shorter than four characters come padded with zero bytes.
    EXPECT_EQ(physical_key_from_name(std::string_view("ESC\0", 4)), PhysicalKey::Escape);
    // The explicit length of four keeps the trailing zero bytes, which constructing from a plain
    // literal would cut off at the first zero.
    EXPECT_EQ(physical_key_from_name(std::string_view("UP\0\0", 4)), PhysicalKey::ArrowUp);
    // A well-formed name that the mapping does not know yields Unidentified rather than failing.
    EXPECT_EQ(physical_key_from_name("FK01"), PhysicalKey::Unidentified);
}

} // namespace
} // namespace platform::gui::x11
