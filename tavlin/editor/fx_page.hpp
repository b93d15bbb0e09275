#pragma once

// The effects page: the modulation strip above the effect rack with the
// selected effect's panel. Built by the root view while the page is not 0.
// The rack's knobs that a modulation slot can drive come from the page's
// knob factory, which dresses them with their routes and the assignment.

#include "kelvar_ui/modulation/mod_knob.hpp"
#include "kelvar_ui/panels/panel_hooks.hpp"
#include "platform/gui_toolkit/element.hpp"
#include "tavlin/editor/gui_message.hpp"

namespace tavlin::editor {

struct TavlinGui;

platform::gui::Element<GuiMessage> fx_page(const TavlinGui& gui);

// What the modulation assignment reads of the editor for a knob.
kelvar_ui::modulation::ModKnobContext mod_knob_context(const TavlinGui& gui);
// The page's messages, knob factory, live values and instrument controls for the rack.
kelvar_ui::panels::PanelHooks<GuiMessage> fx_panel_hooks(const TavlinGui& gui);

} // namespace tavlin::editor
