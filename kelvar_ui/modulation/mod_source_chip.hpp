#pragma once

// The chip of a modulation source: its two-letter code, its label and a
// swatch of its colour, in the source chip look. It sends nothing; the
// effects page wraps it in a pointer area, and the root view draws one at the
// cursor while a source is dragged.

#include "kelvar_ui/modulation/mod_sources.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"

#include <string>

namespace kelvar_ui::modulation {

inline constexpr float kChipHeight = 22.0f;
inline constexpr float kSwatchHeight = 10.0f;

// A small box of that width, the colour mixed halfway with the chips' base.
template <class M>
platform::gui::Element<M> colour_swatch(platform::gui::Colour colour, float width) {
    using namespace platform::gui;
    return Container<M>(Space(SizeRule::fixed(width), SizeRule::fixed(kSwatchHeight)))
        .style(theme::solid_background_style(
            theme::mix_colour(colour.with_alpha(1.0f), theme::RAISED_BOTTOM, 0.5f)));
}

// How a chip shows its source: with its label (the selected source, the
// dragged one) or small, its code and colour only (the offered sources).
enum class ChipLook : std::uint8_t { Labelled, Small };

// The chip of a source, drawn pressed and outlined in its colour while
// `highlighted`; a non-source (13 or more) gives an empty chip in the dim colour.
template <class M>
platform::gui::Element<M> mod_source_chip(std::uint8_t source, ChipLook look = ChipLook::Labelled,
                                          bool highlighted = false) {
    using namespace platform::gui;
    const Colour colour = source_colour(source);
    auto content = row<M>()
                       .spacing(look == ChipLook::Labelled ? theme::scaled_6() : theme::scaled_4())
                       .align_items(Alignment::Centre)
                       .push(Text(std::string(source_code(source)))
                                 .font(theme::FONT_MONO)
                                 .size(10.5f)
                                 .line_height(theme::LINE_HEIGHT)
                                 .colour(theme::TEXT_PRIMARY));
    if (look == ChipLook::Labelled) {
        content.push(Text(std::string(source_label(source)))
                         .size(11.0f)
                         .line_height(theme::LINE_HEIGHT)
                         .colour(theme::TEXT_PRIMARY));
    }
    content.push(colour_swatch<M>(colour, 4.0f));
    return Container<M>(std::move(content))
        .height(SizeRule::fixed(kChipHeight))
        .padding({0.0f, 7.0f, 0.0f, 7.0f})
        .centre_y()
        .style(theme::mod_source_chip_style(highlighted, colour));
}

} // namespace kelvar_ui::modulation
