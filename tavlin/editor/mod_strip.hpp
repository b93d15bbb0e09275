#pragma once

// The modulation strip at the top of the effects page: its title with the
// chips of the offered sources, the "Holds notes" switch of the pedal, and
// beside them one of three contents: the selected source with what to do
// with it, the error notice while it shows, or the two slot rows (bypass,
// source, destination, amount slider and text, polarity, clear).

#include "platform/gui_toolkit/element.hpp"
#include "tavlin/editor/gui_message.hpp"

#include <string>

namespace kelvar_dsp::params::matrix {
struct ModSlotParams;
}

namespace tavlin::editor {

struct TavlinGui;

platform::gui::Element<GuiMessage> mod_strip(const TavlinGui& gui);

// The polarity button's face and tooltip for a slot: "±" when it swings
// both ways, "+" when one way.
struct PolarityLook {
    std::string face;
    std::string tooltip;
};
PolarityLook polarity_look(const kelvar_dsp::params::matrix::ModSlotParams& slot);

} // namespace tavlin::editor
