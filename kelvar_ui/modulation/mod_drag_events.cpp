/*
 * Turns window-wide UI events into modulation drag messages. The event status is ignored, so an
 * event a widget already handled still counts. Only a left-button release ends the drag, and
 * events of any other kind yield none.
 */
#include "kelvar_ui/modulation/mod_drag_events.hpp"

namespace kelvar_ui::modulation {

using platform::gui::EventKind;

std::optional<ModMessage> mod_drag_event_filter(const platform::gui::UiEvent& event,
                                                platform::gui::EventStatus) {
    switch (event.kind) {
    case EventKind::PointerMoved:
        return ModMessage::cursor_moved(event.position.x, event.position.y);
    case EventKind::ButtonReleased:
        if (event.button == platform::gui::MouseButton::Left) {
            return ModMessage::drag_released();
        }
        return std::nullopt;
    case EventKind::PointerLeft:
    // Leaving the window and losing the focus both cancel the drag, since the release may never
    // arrive.
    case EventKind::WindowUnfocused:
        return ModMessage::drag_cancelled();
    case EventKind::KeyPressed:
        if (event.key.key.is(platform::gui::NamedKey::Escape)) {
            return ModMessage::clear_selection();
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace kelvar_ui::modulation
