#pragma once

// The window-wide events that carry a modulation-source drag: the cursor's
// position, the left button's release (captured or not: a release a widget
// handled still ends the drag), the cursor leaving the window or the window
// losing the focus (both cancel it), and Escape.

#include "kelvar_ui/modulation/mod_message.hpp"
#include "platform/gui_toolkit/event.hpp"

#include <optional>

namespace kelvar_ui::modulation {

std::optional<ModMessage> mod_drag_event_filter(const platform::gui::UiEvent& event,
                                                platform::gui::EventStatus status);

} // namespace kelvar_ui::modulation
