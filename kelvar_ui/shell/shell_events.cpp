/*
 * Turns single toolkit events into shell messages: refresh detection, window resizes,
 * computer-keyboard note keys and the preset browser's navigation keys. Each filter reads one
 * event and, where it matters, whether a widget captured it, and returns nothing for events it
 * does not handle. `computer_key_event_filter` relies on `computer_key_character` as its table, so
 * a physical key missing from that switch is never played or released.
 */
#include "kelvar_ui/shell/shell_events.hpp"

namespace kelvar_ui::shell {

using platform::gui::EventKind;
using platform::gui::EventStatus;
using platform::gui::NamedKey;
using platform::gui::PhysicalKey;
using platform::gui::UiEvent;

bool is_refresh_event(const UiEvent& event) {
    return event.kind == EventKind::Refresh;
}

// The size passes through as is; `ShellState::update` is where non-positive sizes are skipped.
std::optional<ShellMessage> window_event_filter(const UiEvent& event) {
    if (event.kind == EventKind::WindowResized) {
        return ShellMessage::window_changed(event.size);
    }
    return std::nullopt;
}

// Twenty keys are mapped (eighteen letters, Quote and Semicolon); every other physical key gives
// 0, which callers read as "not a note key".
char32_t computer_key_character(PhysicalKey key) {
    switch (key) {
    case PhysicalKey::KeyA:
        return U'a';
    case PhysicalKey::KeyD:
        return U'd';
    case PhysicalKey::KeyE:
        return U'e';
    case PhysicalKey::KeyF:
        return U'f';
    case PhysicalKey::KeyG:
        return U'g';
    case PhysicalKey::KeyH:
        return U'h';
    case PhysicalKey::KeyJ:
        return U'j';
    case PhysicalKey::KeyK:
        return U'k';
    case PhysicalKey::KeyL:
        return U'l';
    case PhysicalKey::KeyO:
        return U'o';
    case PhysicalKey::KeyP:
        return U'p';
    case PhysicalKey::KeyS:
        return U's';
    case PhysicalKey::KeyT:
        return U't';
    case PhysicalKey::KeyU:
        return U'u';
    case PhysicalKey::KeyW:
        return U'w';
    case PhysicalKey::KeyX:
        return U'x';
    case PhysicalKey::KeyY:
        return U'y';
    case PhysicalKey::KeyZ:
        return U'z';
    case PhysicalKey::Quote:
        return U'\'';
    case PhysicalKey::Semicolon:
        return U';';
    default:
        return 0;
    }
}

std::optional<ComputerKeyEvent> computer_key_event_filter(const UiEvent& event,
                                                          EventStatus status) {
    using Kind = ComputerKeyEvent::Kind;
    // Checked before the key tests and regardless of status, so held notes can all be let go when
    // focus leaves.
    if (event.kind == EventKind::WindowUnfocused) {
        return ComputerKeyEvent{Kind::ReleaseAll, 0};
    }
    if (event.kind != EventKind::KeyPressed && event.kind != EventKind::KeyReleased) {
        return std::nullopt;
    }
    const char32_t character = computer_key_character(event.key.physical);
    if (character == 0) {
        return std::nullopt;
    }
    // Releases return before the capture, repeat and modifier checks, so a note pressed before a
    // text field took the keys, or before Control went down, still gets its release.
    if (event.kind == EventKind::KeyReleased) {
        return ComputerKeyEvent{Kind::Release, character};
    }
    const platform::gui::Modifiers& m = event.modifiers;
    // Shift is not tested here, so Shift with a table key still plays.
    if (status == EventStatus::Captured || event.key.repeat || m.control || m.alt || m.logo) {
        return std::nullopt;
    }
    return ComputerKeyEvent{Kind::Press, character};
}

std::optional<PresetBrowserMessage> browser_key_filter(const UiEvent& event, EventStatus status) {
    if (event.kind != EventKind::KeyPressed) {
        return std::nullopt;
    }
    const platform::gui::Key& key = event.key.key;
    // Only Enter yields to a capturing widget, so the search field keeps its own Enter while the
    // arrows and Escape still navigate during typing.
    if (key.is(NamedKey::Enter)) {
        if (status == EventStatus::Captured || event.key.repeat) {
            return std::nullopt;
        }
        return PresetBrowserMessage{PresetBrowserMessage::Confirm{}};
    }
    // Repeats are not refused, so a held arrow keeps stepping.
    if (key.is(NamedKey::ArrowDown)) {
        return PresetBrowserMessage{PresetBrowserMessage::Move{true}};
    }
    if (key.is(NamedKey::ArrowUp)) {
        return PresetBrowserMessage{PresetBrowserMessage::Move{false}};
    }
    if (key.is(NamedKey::Escape)) {
        return PresetBrowserMessage{PresetBrowserMessage::Cancel{}};
    }
    return std::nullopt;
}

} // namespace kelvar_ui::shell
