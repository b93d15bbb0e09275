/*
 * Text helpers for the editor views. A width estimate comes from a code-point count, and one-line
 * drawing hands a filled-in text run to the painter. Ready-made text elements use the mono medium
 * font at the title size, including one that looks up a modulation source's abbreviation by index.
 */
#include "kelvar_ui/theme/text.hpp"

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <array>

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

// For example, "Hello" at size 10 estimates 5 x 10 x 0.6 = 30.
constexpr float estimate_advance = 0.6f; // of the size, per character
constexpr float title_size = 10.5f;

} // namespace

TextWidth text_width(std::string_view text, float size) {
    // Code points are counted, not bytes, so a character that takes several UTF-8 bytes adds one
    // advance, not several.
    std::size_t count = count_code_points(text);
    return {float(count) * size * estimate_advance, count};
}

void draw_text(Painter& painter, std::string_view text, FontFace font, Alignment horizontal,
               const Rect& clip, float size, float x, float y, Colour colour) {
    TextRun run;
    run.text = text;
    run.font = font;
    run.size = size;
    // The run's line height is LINE_HEIGHT taken as a multiple of the font size.
    run.line_height = LINE_HEIGHT * size;
    run.position = {x, y};
    run.horizontal = horizontal;
    run.vertical = Alignment::Centre;
    run.colour = colour;
    painter.fill_text(run, clip);
}

Text panel_title_text(std::string text) {
    return Text(std::move(text))
        .font(FONT_MONO_MEDIUM)
        .size(title_size)
        .line_height(LINE_HEIGHT)
        .colour(TEXT_PRIMARY);
}

std::string_view source_abbreviation(std::uint8_t source) {
    static constexpr std::array<std::string_view, 13> codes{
        "E1", "E2", "L1", "L2", "VL", "KT", "MW", "PB", "AT", "RN", "BR", "PD", "PL"};
    // An index of 13 or more gives an empty view instead of reading past the table, so mono_text
    // then builds an empty text.
    return source < codes.size() ? codes[source] : std::string_view{};
}

Text mono_text(std::uint8_t source, Colour colour) {
    return Text(std::string(source_abbreviation(source)))
        .font(FONT_MONO_MEDIUM)
        .size(title_size)
        .line_height(LINE_HEIGHT)
        .colour(colour);
}

Text styled_text(Text text, std::optional<Colour> colour) {
    return std::move(text).style(TextStyle{colour});
}

} // namespace kelvar_ui::theme
