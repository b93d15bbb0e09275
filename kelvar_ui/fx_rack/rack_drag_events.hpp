#pragma once

// A rack drag ends at the next release of the left mouse button anywhere in
// the window, whether or not a widget handled it; it is cancelled when the
// pointer leaves the window or the window loses the focus, since the
// release may then never reach us (or come back over some row by chance).

#include "kelvar_ui/fx_rack/rack_message.hpp"
#include "platform/gui_toolkit/event.hpp"

#include <optional>

namespace kelvar_ui::fx_rack {

inline std::optional<RackMessage> rack_drag_event_filter(const platform::gui::UiEvent& event,
                                                         platform::gui::EventStatus) {
    if (event.is_release(platform::gui::MouseButton::Left)) {
        return RackMessage::drop();
    }
    if (event.kind == platform::gui::EventKind::PointerLeft ||
        event.kind == platform::gui::EventKind::WindowUnfocused) {
        return RackMessage::cancel();
    }
    return std::nullopt;
}

} // namespace kelvar_ui::fx_rack
