#pragma once

// The events the toolkit hands to widgets and to event listeners.

#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/keyboard.hpp"

#include <cstdint>
#include <string>

namespace platform::gui {

enum class EventKind : std::uint8_t {
    PointerMoved,   // position
    PointerEntered, // the pointer came into the window
    PointerLeft,    // the pointer left the window
    ButtonPressed,  // button
    ButtonReleased, // button
    WheelScrolled,  // wheel
    FingerPressed,  // finger, position
    FingerMoved,    // finger, position
    FingerLifted,   // finger, position
    FingerLost,     // finger, position
    KeyPressed,     // key, modifiers
    KeyReleased,    // key, modifiers
    ModifiersChanged,
    WindowFocused,
    WindowUnfocused,
    WindowResized, // size
    // Posted by the window host when the application's data changed behind its
    // back (audio published values, the host changed a parameter). It is no
    // window event, so listeners can tell it from every real one.
    Refresh,
    // Sent to widgets only (never to listeners) after the view was rebuilt,
    // so that hover states follow a layout that moved under a still pointer.
    LayoutChanged,
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Other };

struct WheelDelta {
    enum class Unit : std::uint8_t { Lines, Pixels };
    Unit unit = Unit::Lines;
    float x = 0.0f;
    float y = 0.0f; // positive: away from the user (scroll up)
};

struct KeyEvent {
    Key key;
    PhysicalKey physical = PhysicalKey::Unidentified;
    std::string text; // what the key types, empty for non-character keys
    bool repeat = false;
};

struct UiEvent {
    EventKind kind = EventKind::Refresh;
    Point position;
    MouseButton button = MouseButton::Left;
    WheelDelta wheel;
    std::uint64_t finger = 0;
    KeyEvent key;
    Modifiers modifiers;
    Size size;

    bool is_mouse() const {
        return kind == EventKind::PointerMoved || kind == EventKind::ButtonPressed ||
               kind == EventKind::ButtonReleased || kind == EventKind::WheelScrolled ||
               kind == EventKind::PointerEntered || kind == EventKind::PointerLeft;
    }
    bool is_finger() const {
        return kind == EventKind::FingerPressed || kind == EventKind::FingerMoved ||
               kind == EventKind::FingerLifted || kind == EventKind::FingerLost;
    }
    bool is_press(MouseButton b) const { return kind == EventKind::ButtonPressed && button == b; }
    bool is_release(MouseButton b) const {
        return kind == EventKind::ButtonReleased && button == b;
    }

    static UiEvent pointer_moved(Point p) { return with_position(EventKind::PointerMoved, p); }
    static UiEvent pointer_entered() { return of(EventKind::PointerEntered); }
    static UiEvent pointer_left() { return of(EventKind::PointerLeft); }
    static UiEvent button_pressed(MouseButton b) {
        return with_button(EventKind::ButtonPressed, b);
    }
    static UiEvent button_released(MouseButton b) {
        return with_button(EventKind::ButtonReleased, b);
    }
    static UiEvent wheel_lines(float x, float y) {
        UiEvent e = of(EventKind::WheelScrolled);
        e.wheel = {WheelDelta::Unit::Lines, x, y};
        return e;
    }
    static UiEvent wheel_pixels(float x, float y) {
        UiEvent e = of(EventKind::WheelScrolled);
        e.wheel = {WheelDelta::Unit::Pixels, x, y};
        return e;
    }
    static UiEvent finger_event(EventKind kind, std::uint64_t id, Point p) {
        UiEvent e = with_position(kind, p);
        e.finger = id;
        return e;
    }
    static UiEvent key_pressed(Key key, PhysicalKey physical, std::string text, Modifiers m,
                               bool repeat = false) {
        UiEvent e = of(EventKind::KeyPressed);
        e.key = {std::move(key), physical, std::move(text), repeat};
        e.modifiers = m;
        return e;
    }
    static UiEvent key_released(Key key, PhysicalKey physical, Modifiers m) {
        UiEvent e = of(EventKind::KeyReleased);
        e.key = {std::move(key), physical, {}, false};
        e.modifiers = m;
        return e;
    }
    static UiEvent modifiers_changed(Modifiers m) {
        UiEvent e = of(EventKind::ModifiersChanged);
        e.modifiers = m;
        return e;
    }
    static UiEvent window_resized(Size s) {
        UiEvent e = of(EventKind::WindowResized);
        e.size = s;
        return e;
    }
    static UiEvent of(EventKind kind) {
        UiEvent e;
        e.kind = kind;
        return e;
    }

private:
    static UiEvent with_position(EventKind kind, Point p) {
        UiEvent e = of(kind);
        e.position = p;
        return e;
    }
    static UiEvent with_button(EventKind kind, MouseButton b) {
        UiEvent e = of(kind);
        e.button = b;
        return e;
    }
};

// Whether a widget (or a popup) already handled an event; listeners see it.
enum class EventStatus : std::uint8_t { Ignored, Captured };

} // namespace platform::gui
