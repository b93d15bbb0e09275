#pragma once

// The looks of the chain list: a row (raised while selected, outlined in the
// accent while it is the drop target), the empty slot a dragged effect
// leaves behind, and the ghost that follows the pointer.

#include "platform/gui_toolkit/elements/styles.hpp"

namespace kelvar_ui::fx_rack {

platform::gui::ContainerStyle rack_row_style(bool selected, bool drop_target,
                                             platform::gui::Colour accent);
platform::gui::ContainerStyle rack_slot_style(bool drop_target, platform::gui::Colour accent);
platform::gui::ContainerStyle rack_ghost_style(platform::gui::Colour accent);

} // namespace kelvar_ui::fx_rack
