#include "platform/gui_toolkit/software/cairo_fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include <memory>
#include FT_FREETYPE_H

#include "platform/gui_toolkit/text/text_engine.hpp"

namespace platform::gui {

// The library goes (with its memory manager) once the last face is gone.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

namespace {

// cairo may keep a font face (and so its FreeType face) in its caches after
// we let it go; the face and its share of the library are released when
// cairo destroys the font face.
struct FaceOwner {
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face;
};

const cairo_user_data_key_t owner_key{};

void release_face(void* data) {
    auto* owner = static_cast<FaceOwner*>(data);
    FT_Done_Face(owner->face);
    delete owner;
}

} // namespace

CairoFonts::CairoFonts(const TextEngine& text) : library_(std::make_shared<FreeTypeLibrary>()) {
    for (std::uint16_t i = 0; i < text.face_count(); ++i) {
        auto bytes = text.face_bytes(i);
        FT_Face ft_face = nullptr;
        if (FT_New_Memory_Face(library_->library, bytes.data(), FT_Long(bytes.size()), 0,
                               &ft_face) != 0) {
            faces_.push_back(nullptr);
            continue;
        }
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
        cairo_font_face_set_user_data(face, &owner_key, new FaceOwner{library_, ft_face},
                                      release_face);
        faces_.push_back(face);
    }
}

CairoFonts::~CairoFonts() {
    for (cairo_font_face_t* face : faces_) {
        if (face) {
            cairo_font_face_destroy(face);
        }
    }
}

} // namespace platform::gui
