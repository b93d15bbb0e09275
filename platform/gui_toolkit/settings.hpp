#pragma once

// What an application tells the toolkit before it starts.

#include "platform/gui_toolkit/colour.hpp"
#include "platform/gui_toolkit/text/font_face.hpp"

#include <span>
#include <vector>

namespace platform::gui {

struct Settings {
    // Font files, registered in order (borrowed: they must outlive the runtime).
    std::vector<std::span<const unsigned char>> fonts;
    FontFace default_font{"Geist", FontWeight::Regular};
    float default_text_size = 16.0f;
    Colour default_text_colour = BLACK;
    bool antialiasing = true;
    bool vsync = true;
};

} // namespace platform::gui
