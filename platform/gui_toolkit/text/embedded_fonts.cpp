/*
 * Maps each EmbeddedFontId to a file name and to the font's bytes. Those bytes sit in the
 * program's read-only data, between a start symbol and an end symbol for each font. The table is
 * built once, on the first call. Its spans point into that data and stay valid for the life of the
 * program. editor_fonts gives the editor's fonts in registration order.
 */
#include "platform/gui_toolkit/text/embedded_fonts.hpp"

#include <array>

// The font bytes come from embedded_font_data.cpp, which the build generates:
// it copies each file into read-only data with a start and an end symbol.
extern "C" {
extern const unsigned char tavlin_font_geist_regular[], tavlin_font_geist_regular_end[];
extern const unsigned char tavlin_font_geist_medium[], tavlin_font_geist_medium_end[];
extern const unsigned char tavlin_font_geist_semibold[], tavlin_font_geist_semibold_end[];
extern const unsigned char tavlin_font_geist_mono_regular[], tavlin_font_geist_mono_regular_end[];
extern const unsigned char tavlin_font_geist_mono_medium[], tavlin_font_geist_mono_medium_end[];
extern const unsigned char tavlin_font_phosphor_regular[], tavlin_font_phosphor_regular_end[];
extern const unsigned char tavlin_font_dejavu_sans[], tavlin_font_dejavu_sans_end[];
}

namespace platform::gui {
namespace {

// The length is the distance from the start symbol to the end symbol.
std::span<const unsigned char> bytes_between(const unsigned char* begin, const unsigned char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

} // namespace

const EmbeddedFont& embedded_font(EmbeddedFontId id) {
    // Entries follow the enum's order, because the id's value indexes the array: DejaVuSans (value
    // 6) is the seventh entry.
    static const std::array<EmbeddedFont, 7> fonts{{
        {"Geist-Regular.ttf",
         bytes_between(tavlin_font_geist_regular, tavlin_font_geist_regular_end)},
        {"Geist-Medium.ttf", bytes_between(tavlin_font_geist_medium, tavlin_font_geist_medium_end)},
        {"Geist-SemiBold.ttf",
         bytes_between(tavlin_font_geist_semibold, tavlin_font_geist_semibold_end)},
        {"GeistMono-Regular.ttf",
         bytes_between(tavlin_font_geist_mono_regular, tavlin_font_geist_mono_regular_end)},
        {"GeistMono-Medium.ttf",
         bytes_between(tavlin_font_geist_mono_medium, tavlin_font_geist_mono_medium_end)},
        {"Phosphor.ttf",
         bytes_between(tavlin_font_phosphor_regular, tavlin_font_phosphor_regular_end)},
        {"DejaVuSans.ttf", bytes_between(tavlin_font_dejavu_sans, tavlin_font_dejavu_sans_end)},
    }};
    // Nothing checks the index, so only the seven enumerators are valid ids.
    return fonts[static_cast<std::size_t>(id)];
}

std::span<const EmbeddedFontId> editor_fonts() {
    // DejaVuSans is not in this list; the text engine adds it after the caller's fonts as its
    // fallback.
    static constexpr std::array<EmbeddedFontId, 6> order{
        EmbeddedFontId::GeistRegular,    EmbeddedFontId::GeistMedium,
        EmbeddedFontId::GeistSemiBold,   EmbeddedFontId::GeistMonoRegular,
        EmbeddedFontId::GeistMonoMedium, EmbeddedFontId::PhosphorRegular,
    };
    // The array has static storage, so the returned span never dangles.
    return order;
}

} // namespace platform::gui
