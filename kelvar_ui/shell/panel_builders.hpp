#pragma once

// The small builders every panel of the editor is framed with, so that the
// header, the pages, the effect rack and the preset browser share one look:
// icon buttons with tooltips, the header's compact boxes, titled panels with
// their title bars, section captions, badges, rules, dividers and tooltip
// bodies. Pure functions of their inputs; built while the root view sets the
// UI scale, so the scaled spacings follow the window.

#include "kelvar_dsp/presets/unicode_text.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvar_ui::shell {

using platform::gui::Colour;
using platform::gui::Element;

// The icon of the copy button; any other code shows the paste icon.
inline constexpr std::uint32_t kCopyIcon = 0x22;
inline constexpr std::uint32_t kPasteIcon = 0x23;
inline constexpr float kTitleBarHeight = 21.0f;

// The glyph of an icon code in the icon font, as UTF-8.
std::string icon_glyph(std::uint32_t code);

// A rule 1 high across the width, in the colour.
template <class M>
Element<M> horizontal_rule(Colour colour) {
    using namespace platform::gui;
    return Container<M>(Space(SizeRule::fill(), SizeRule::fixed(1.0f)))
        .width(SizeRule::fill())
        .height(SizeRule::fixed(1.0f))
        .style(theme::solid_background_style(colour));
}

// A divider 1 wide down the height, in the surface colour.
template <class M>
Element<M> vertical_divider() {
    using namespace platform::gui;
    return Container<M>(Space(SizeRule::fixed(1.0f), SizeRule::fill()))
        .width(SizeRule::fixed(1.0f))
        .height(SizeRule::fill())
        .style(theme::solid_background_style(theme::SURFACE));
}

// The body of a tooltip: the text at 11 in the primary colour, padded.
template <class M>
Element<M> tooltip_text(std::string text) {
    using namespace platform::gui;
    return Container<M>(Text(std::move(text))
                            .size(11.0f)
                            .line_height(theme::LINE_HEIGHT)
                            .colour(theme::TEXT_PRIMARY))
        .padding(Padding::symmetric(4.0f, 8.0f))
        .style(theme::tooltip_style());
}

// A 26-wide icon button with its tooltip below it.
template <class M>
Element<M> icon_button(std::uint32_t code, std::string tooltip, M message) {
    using namespace platform::gui;
    Element<M> button = Button<M>(Text(icon_glyph(code))
                                      .font(theme::FONT_ICONS)
                                      .size(14.0f)
                                      .line_height(theme::LINE_HEIGHT))
                            .width(SizeRule::fixed(26.0f))
                            .padding({4.0f, 0.0f, 4.0f, 0.0f})
                            .style(theme::icon_button_style)
                            .on_press(std::move(message));
    return Tooltip<M>(std::move(button), tooltip_text<M>(std::move(tooltip)),
                      TooltipPosition::Below)
        .gap(0.0f)
        .padding(5.0f);
}

// The header's boxes: 32 high, padded 2 and 4, content centred vertically.
template <class M>
Element<M> compact_box(Element<M> content) {
    using namespace platform::gui;
    return Container<M>(std::move(content))
        .height(SizeRule::fixed(32.0f))
        .padding(Padding::symmetric(2.0f, 4.0f))
        .centre_y()
        .style(theme::compact_button_style());
}
template <class M>
Element<M> compact_box_row(Element<M> row) {
    return compact_box<M>(std::move(row));
}

// A title bar 21 high over a dark rule.
template <class M>
Element<M> panel_title_bar(Element<M> content) {
    using namespace platform::gui;
    return column<M>()
        .width(SizeRule::fill())
        .push(Container<M>(std::move(content))
                  .width(SizeRule::fill())
                  .height(SizeRule::fixed(kTitleBarHeight))
                  .padding({0.0f, 10.0f, 0.0f, 10.0f})
                  .centre_y()
                  .style(theme::panel_title_style()))
        .push(horizontal_rule<M>(Colour::rgb8(10, 11, 12)));
}

// A panel filling its room: a title bar (the title, and an element at its
// right) when either is given, and the body padded below it.
template <class M>
Element<M> titled_panel(std::optional<std::string> title, std::optional<Element<M>> header,
                        Element<M> body) {
    using namespace platform::gui;
    Element<M> padded = Container<M>(std::move(body))
                            .width(SizeRule::fill())
                            .height(SizeRule::fill())
                            .padding(Padding::all(theme::scaled_8()));
    Element<M> content = std::move(padded);
    if (title || header) {
        auto bar = row<M>().spacing(theme::scaled_6()).align_items(Alignment::Centre);
        if (title) {
            bar.push(theme::panel_title_text(std::move(*title)));
        }
        bar.push(Space(SizeRule::fill(), SizeRule::shrink()));
        if (header) {
            bar.push(std::move(*header));
        }
        content = column<M>()
                      .width(SizeRule::fill())
                      .height(SizeRule::fill())
                      .push(panel_title_bar<M>(std::move(bar)))
                      .push(std::move(content));
    }
    return Container<M>(std::move(content))
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .style(theme::panel_style());
}

// A caption in capitals over a rule, for a section inside a panel. Every
// character takes its Unicode capital, so "ß" becomes "SS".
template <class M>
Element<M> section_caption(std::string_view text) {
    using namespace platform::gui;
    return column<M>()
        .spacing(theme::scaled_8())
        .width(SizeRule::fill())
        .push(Text(kelvar_dsp::presets::to_upper_case(text))
                  .font(theme::FONT_MONO_MEDIUM)
                  .size(10.5f)
                  .line_height(theme::LINE_HEIGHT)
                  .colour(theme::GREY_MID))
        .push(horizontal_rule<M>(theme::SURFACE));
}

// A small raised box around a readout.
template <class M>
Element<M> badge(Element<M> content) {
    using namespace platform::gui;
    return Container<M>(std::move(content))
        .padding(Padding::symmetric(5.0f, 8.0f))
        .style(theme::compact_button_style());
}

} // namespace kelvar_ui::shell
