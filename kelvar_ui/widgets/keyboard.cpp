/*
 * Turns mouse and finger input into `KeyboardNote` press and release messages and picks the
 * cursor. Each call rebuilds the key geometry from the current bounds through `layout_of`, so a
 * resize or a new range takes effect at once. `KeyboardState` holds the one note played with the
 * pointer and the hovered key between events. Each press stores the sink's channel in that state,
 * so the destructor can still send the release if the state is dropped while a key is down.
 */
#include "kelvar_ui/widgets/keyboard.hpp"

namespace kelvar_ui::widgets {

using namespace platform::gui;

// Runs only while a key is held, and goes through the channel stored at the last press, since no
// sink exists at this point.
KeyboardState::~KeyboardState() {
    if (pressed) {
        channel.send(KeyboardNote::release(pressed_note));
    }
}

// A fixed range wins; otherwise the range comes from the width, so 894 pixels show notes 24..96.
KeyLayout OnScreenKeyboard::layout_of(const Rect& bounds) const {
    return key_layout(bounds, range_ ? *range_ : automatic_range(bounds.width));
}

LayoutNode OnScreenKeyboard::arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) {
    return LayoutNode::leaf(limits.resolve(width_, height_, {}));
}

// A key counts as pressed if the editor's snapshot says it sounds or it is the note held with the
// pointer.
bool OnScreenKeyboard::is_pressed(const KeyboardState& state, std::uint8_t note) const {
    return held_[note] != 0 || (state.pressed && state.pressed_note == note);
}

// A linear search; when a note has several captions, the first one given is shown.
const KeyCaption* OnScreenKeyboard::caption_of(std::uint8_t note) const {
    for (const KeyCaption& c : captions_) {
        if (c.note == note) {
            return &c;
        }
    }
    return nullptr;
}

void OnScreenKeyboard::handle_event(WidgetState& widget_state, const UiEvent& event, Layout layout,
                                    PointerState pointer, EventSink<KeyboardNote>& sink) {
    KeyboardState& s = widget_state.as<KeyboardState>();
    KeyLayout keys = layout_of(layout.bounds());
    // With no pointer position there is no key, so the event is ignored.
    auto key_at = [&](const std::optional<Point>& p) -> std::optional<std::uint8_t> {
        return p ? key_at_point(keys, *p) : std::nullopt;
    };
    switch (event.kind) {
    case EventKind::ButtonPressed:
    case EventKind::FingerPressed: {
        // Finger presses carry no button; only mouse buttons other than Left are filtered out.
        if (event.kind == EventKind::ButtonPressed && event.button != MouseButton::Left) {
            return;
        }
        // Finger events bring their own position; a mouse press uses the tracked pointer position.
        std::optional<std::uint8_t> n =
            key_at(event.is_finger() ? std::optional<Point>(event.position) : pointer.position);
        if (!n) {
            return;
        }
        if (s.pressed) {
            // A second press before the first one's release (a lost release, a
            // finger and the mouse): the first key must not keep sounding.
            sink.publish(KeyboardNote::release(s.pressed_note));
        }
        s.pressed = true;
        s.pressed_note = *n;
        s.channel = sink.channel();
        sink.publish(KeyboardNote::press(*n));
        // Capturing keeps later moves and the release coming here even when the pointer leaves the
        // keys.
        sink.capture();
        return;
    }
    case EventKind::ButtonReleased:
    case EventKind::FingerLifted:
    case EventKind::FingerLost:
        if (event.kind == EventKind::ButtonReleased && event.button != MouseButton::Left) {
            return;
        }
        // A release with nothing held publishes nothing.
        if (s.pressed) {
            s.pressed = false;
            sink.publish(KeyboardNote::release(s.pressed_note));
            sink.capture();
        }
        return;
    case EventKind::PointerMoved:
    case EventKind::PointerLeft:
    // `LayoutChanged` is included so that keys moving under a still pointer glide the same way as
    // a pointer moving over them.
    case EventKind::LayoutChanged: {
        std::optional<std::uint8_t> n =
            event.kind == EventKind::PointerLeft ? std::nullopt : key_at(pointer.position);
        // Gliding: the key left behind is released, the one reached is played;
        // leaving the keys ends the press.
        if (s.pressed && n != std::optional<std::uint8_t>(s.pressed_note)) {
            sink.publish(KeyboardNote::release(s.pressed_note));
            // When `n` is empty the press ends, so coming back onto the keys does not sound a note
            // until the next press.
            s.pressed = n.has_value();
            if (n) {
                s.pressed_note = *n;
                sink.publish(KeyboardNote::press(*n));
            }
        }
        bool hovered = n.has_value();
        // Note 0 stands for "nothing hovered", and a redraw is requested only when the hover
        // changes.
        std::uint8_t hovered_note = n.value_or(0);
        if (hovered != s.hovered || hovered_note != s.hovered_note) {
            s.hovered = hovered;
            s.hovered_note = hovered_note;
            sink.request_redraw();
        }
        return;
    }
    default:
        return;
    }
}

CursorShape OnScreenKeyboard::cursor_shape(const WidgetState&, Layout layout,
                                           PointerState pointer) const {
    if (pointer.position && key_at_point(layout_of(layout.bounds()), *pointer.position)) {
        return CursorShape::PointingHand;
    }
    return CursorShape::None;
}

} // namespace kelvar_ui::widgets
