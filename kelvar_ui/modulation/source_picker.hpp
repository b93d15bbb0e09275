#pragma once

// The chips of the sources the effects page offers, from which a source is
// picked (a click selects it, a second click lets it go) or dragged onto a
// knob. Each is small, its code and colour, with the source's name and what
// to do with it in a tooltip; the selected one is drawn pressed with an
// outline in its colour. Every message goes out through `wrap_mod`.

#include "kelvar_ui/modulation/mod_message.hpp"
#include "kelvar_ui/modulation/mod_source_chip.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"

#include <functional>
#include <span>
#include <string>

namespace kelvar_ui::modulation {

// "Mod wheel: click to pick, or drag onto a knob".
std::string source_pick_hint(std::uint8_t source);

template <class M>
platform::gui::Element<M> source_pick_chip(std::uint8_t source, bool selected,
                                           const std::function<M(ModMessage)>& wrap_mod) {
    using namespace platform::gui;
    Element<M> chip = mod_source_chip<M>(source, ChipLook::Small, selected);
    return PointerArea<M>(Tooltip<M>(std::move(chip),
                                     shell::tooltip_text<M>(source_pick_hint(source)),
                                     TooltipPosition::Above)
                              .gap(4.0f))
        .on_press(wrap_mod(ModMessage::drag_started(source)))
        .on_enter(wrap_mod(ModMessage::hover_source(source)))
        .on_exit(wrap_mod(ModMessage::unhover_source(source)))
        .cursor(CursorShape::OpenHand);
}

// The chips of the offered sources in order; sources outside the table are left out.
template <class M>
platform::gui::Element<M> source_picker(std::span<const std::uint8_t> sources,
                                        std::uint8_t selected,
                                        const std::function<M(ModMessage)>& wrap_mod) {
    using namespace platform::gui;
    auto chips = row<M>().spacing(theme::scaled_4()).align_items(Alignment::Centre);
    for (std::uint8_t s : sources) {
        if (is_source(s)) {
            chips.push(source_pick_chip<M>(s, s == selected, wrap_mod));
        }
    }
    return chips;
}

} // namespace kelvar_ui::modulation
