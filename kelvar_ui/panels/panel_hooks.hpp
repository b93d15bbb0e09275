#pragma once

// What the effects page hands the effect rack and the effect panels: its
// message for a control's gesture, the knob factory and the live-value
// function of the modulation assignment, and the two of the instrument's own
// controls they place (the power pill and the three-slot column), which live
// with the instrument's widgets above this library.

#include "kelvar_ui/panels/panel_values.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/animated_view.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "platform/gui_toolkit/element.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace kelvar_ui::panels {

using platform::gui::Colour;
using platform::gui::Element;

inline constexpr float kKnobSize = 36.0f;
inline constexpr float kKnobTextSize = 11.0f;

template <class M>
struct PanelHooks {
    // Every gesture of a panel's controls and views, as the page's message.
    std::function<M(ParamEdit)> wrap_param;
    // A knob for a knob slot: with its modulation ring and assignment when
    // the slot is a modulation destination, else as it is.
    std::function<Element<M>(std::uint8_t knob_slot, widgets::Knob knob)> knob_factory;
    ModulatedValue modulated_value;
    // The on/off pill without a text, compact or not.
    std::function<Element<ParamEdit>(ParamHandle on, Colour colour, bool compact)> power_pill;
    // Top, a square centre and bottom stacked with a gap; the square at most `max_centre`.
    std::function<Element<M>(Element<M> top, Element<M> centre, Element<M> bottom, float spacing,
                             float max_centre)>
        three_slot;
    // The clock the chorus and flanger pictures move by; the steady clock when null.
    widgets::effect_view::ClockReading animation_clock = nullptr;
};

// The knob as every panel prepares it before it is placed or handed to the
// knob factory: 36 across, its label under it at 11.
inline widgets::Knob prepared_knob(ParamHandle param, std::string label) {
    return widgets::Knob(param)
        .font(theme::FONT_UI)
        .accent(theme::ACCENT)
        .label(std::move(label))
        .size(kKnobSize)
        .text_size(kKnobTextSize);
}

// A control's gestures as the page's messages.
template <class M, class W>
Element<M> param_element(const PanelHooks<M>& hooks, W widget) {
    return Element<ParamEdit>(std::move(widget)).template map<M>(hooks.wrap_param);
}

} // namespace kelvar_ui::panels
