#pragma once

// The looks that views hand to the built-in elements: one record per element
// kind, filled by style functions of the status where an element has one.

#include "platform/gui_toolkit/colour.hpp"
#include "platform/gui_toolkit/painter.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::gui {

struct ContainerStyle {
    std::optional<Colour> text_colour;
    std::optional<Background> background;
    Border border;
    Shadow shadow;
};

enum class ButtonStatus : std::uint8_t { Active, Hovered, Pressed, Disabled };

struct ButtonStyle {
    std::optional<Background> background;
    Colour text_colour = BLACK;
    Border border;
    Shadow shadow;
};

using ButtonStyleFn = std::function<ButtonStyle(ButtonStatus)>;

struct TextStyle {
    std::optional<Colour> colour;
};

enum class DropdownStatus : std::uint8_t { Active, Hovered, Opened };

struct DropdownStyle {
    Colour text_colour = BLACK;
    Colour placeholder_colour = Colour::rgb8(128, 128, 128);
    Colour handle_colour = BLACK;
    Background background = WHITE;
    Border border;
};

using DropdownStyleFn = std::function<DropdownStyle(DropdownStatus)>;

struct MenuStyle {
    Background background = WHITE;
    Border border;
    Colour text_colour = BLACK;
    Colour selected_text_colour = WHITE;
    Background selected_background = Colour::rgb8(60, 100, 200);
    Shadow shadow;
};

enum class TextFieldStatus : std::uint8_t { Active, Hovered, Focused, Disabled };

struct TextFieldStyle {
    Background background = WHITE;
    Border border;
    Colour icon_colour = Colour::rgb8(128, 128, 128);
    Colour placeholder_colour = Colour::rgb8(128, 128, 128);
    Colour value_colour = BLACK;
    Colour selection_colour = Colour::rgba8(60, 100, 200, 0.35f);
};

// `hovered` tells a focused field whether the pointer is over it as well.
using TextFieldStyleFn = std::function<TextFieldStyle(TextFieldStatus, bool hovered)>;

struct ScrollbarStyle {
    Colour rail = TRANSPARENT;
    Colour thumb = Colour::rgba8(255, 255, 255, 0.18f);
    Colour thumb_hot = Colour::rgba8(255, 255, 255, 0.3f);
    float width = 6.0f;
    float margin = 2.0f;
};

// Paints a styled box (shadow, background, border); nothing when all are off.
void paint_style_box(Painter& painter, const Rect& bounds,
                     const std::optional<Background>& background, const Border& border,
                     const Shadow& shadow);

} // namespace platform::gui
