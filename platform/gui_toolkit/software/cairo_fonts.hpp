#pragma once

// cairo font faces over FreeType for every face of a text engine, so that
// the software painter draws the glyphs the engine shaped.

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace platform::gui {

class TextEngine;
struct FreeTypeLibrary;

class CairoFonts {
public:
    explicit CairoFonts(const TextEngine& text);
    ~CairoFonts();
    CairoFonts(const CairoFonts&) = delete;
    CairoFonts& operator=(const CairoFonts&) = delete;

    cairo_font_face_t* face(std::uint16_t index) const { return faces_[index]; }

private:
    std::shared_ptr<FreeTypeLibrary> library_;
    std::vector<cairo_font_face_t*> faces_;
};

} // namespace platform::gui
