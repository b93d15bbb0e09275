#pragma once

// The button of the tempo-sync toggle: a plain button around its content,
// padded 5 above and below and 10 at the sides, sized by the content, and
// its look by colour and state.

#include "kelvar_ui/theme/button_styles.hpp"
#include "platform/gui_toolkit/elements/button.hpp"

namespace kelvar_ui::theme {

template <class M>
platform::gui::Button<M> sync_button(platform::gui::Element<M> content) {
    return platform::gui::Button<M>(std::move(content))
        .padding(platform::gui::Padding::symmetric(5.0f, 10.0f));
}

template <class M>
platform::gui::Button<M> sync_button_style_box(platform::gui::Button<M> button, Colour colour,
                                               bool on) {
    return std::move(button).style(
        [colour, on](ButtonStatus status) { return sync_button_style(colour, on, status); });
}

} // namespace kelvar_ui::theme
