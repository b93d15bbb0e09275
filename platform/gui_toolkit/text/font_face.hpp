#pragma once

// A font as views name it: a family and a weight (normal stretch, upright).

#include <cstdint>
#include <string_view>

namespace platform::gui {

enum class FontWeight : std::uint16_t {
    Regular = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
};

struct FontFace {
    std::string_view family = "Geist"; // names are string literals with static lifetime
    FontWeight weight = FontWeight::Regular;

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

} // namespace platform::gui
