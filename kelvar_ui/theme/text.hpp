#pragma once

// Text for the editor: a width estimate for sizing while views are built,
// one-line text drawing anchored at a point, and ready-made text elements.

#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/painter.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvar_ui::theme {

struct TextWidth {
    float width = 0.0f;
    std::size_t count = 0; // Unicode scalar values
};

// count x size x 0.6: an estimate, so that widgets can size themselves
// without laying text out.
TextWidth text_width(std::string_view text, float size);

// One line anchored at (x, y): its start, centre or end at x after the
// alignment, always centred vertically on y; clipped to `clip`.
void draw_text(platform::gui::Painter& painter, std::string_view text, platform::gui::FontFace font,
               platform::gui::Alignment horizontal, const platform::gui::Rect& clip, float size,
               float x, float y, platform::gui::Colour colour);

// The title of a panel: Geist Mono Medium 10.5 in the primary text colour.
platform::gui::Text panel_title_text(std::string text);
// A modulation source's two-letter abbreviation (source index 0..12; other
// indices give an empty text) in Geist Mono Medium 10.5.
platform::gui::Text mono_text(std::uint8_t source, platform::gui::Colour colour);
std::string_view source_abbreviation(std::uint8_t source);
// The text with a style that always answers that colour (none: inherit).
platform::gui::Text styled_text(platform::gui::Text text,
                                std::optional<platform::gui::Colour> colour);

} // namespace kelvar_ui::theme
