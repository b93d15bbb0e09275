#pragma once

// The font files built into the library (fetched by scripts/fetch-fonts and
// embedded at build time): the editor's Geist and Geist Mono weights, the
// Phosphor icons, and DejaVu Sans for characters the others lack.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::gui {

enum class EmbeddedFontId : std::uint8_t {
    GeistRegular,
    GeistMedium,
    GeistSemiBold,
    GeistMonoRegular,
    GeistMonoMedium,
    PhosphorRegular,
    DejaVuSans,
};

struct EmbeddedFont {
    std::string_view file_name;
    std::span<const unsigned char> bytes;
};

const EmbeddedFont& embedded_font(EmbeddedFontId id);

// The six editor fonts in their registration order (without the fallback).
std::span<const EmbeddedFontId> editor_fonts();

} // namespace platform::gui
