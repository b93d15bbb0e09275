#pragma once

// The effects page: the modulation strip above the effect rack with the
// selected effect's panel. Built by the root view while the page is not 0.

#include "platform/gui_toolkit/element.hpp"
#include "tavlin/editor/gui_message.hpp"

namespace tavlin::editor {

struct TavlinGui;

platform::gui::Element<GuiMessage> fx_page(const TavlinGui& gui);

} // namespace tavlin::editor
