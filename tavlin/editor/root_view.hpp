#pragma once

// The editor's whole screen, rebuilt on every redraw from the application
// state: a root that follows the window's size and sets the UI scale while
// it builds, the header (title, preset bar with copy and paste, page tabs,
// oscilloscope), the page, the zone bar, the on-screen keyboard, the preset
// browser drawn over the page while it is open, and the chip that follows
// the cursor while a modulation source is dragged.

#include "kelvar_dsp/computer_keyboard.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "platform/gui_toolkit/element.hpp"
#include "tavlin/editor/gui_message.hpp"

#include <optional>
#include <vector>

namespace tavlin::editor {

struct TavlinGui;

// The root: a size-responsive element over the base size 900 x 580.
platform::gui::Element<GuiMessage> build_scaled_interface(const TavlinGui& gui);
// Builds `root_view` with the UI scale of the available size, then puts the
// thread's scale back.
platform::gui::Element<GuiMessage> scaled_root_view(const TavlinGui& gui,
                                                    platform::gui::Size available);
platform::gui::Element<GuiMessage> root_view(const TavlinGui& gui);

// The computer keyboard's letters on the keys they play (upper-case letters),
// from the keyboard's current octave; none without a computer keyboard.
std::vector<kelvar_ui::widgets::KeyCaption>
computer_key_captions(const std::optional<kelvar_dsp::ComputerKeyboard>& keyboard);

} // namespace tavlin::editor
