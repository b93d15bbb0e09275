#pragma once

// A rack drag ends at the next release of the left mouse button anywhere in
// the window, whether or not a widget handled it.

#include "kelvar_ui/fx_rack/rack_message.hpp"
#include "platform/gui_toolkit/event.hpp"

#include <optional>

namespace kelvar_ui::fx_rack {

inline std::optional<RackMessage> rack_drag_event_filter(const platform::gui::UiEvent& event,
                                                         platform::gui::EventStatus) {
    if (event.is_release(platform::gui::MouseButton::Left)) {
        return RackMessage::drop();
    }
    return std::nullopt;
}

} // namespace kelvar_ui::fx_rack
