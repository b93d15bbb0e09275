#pragma once

// Cursor shapes a widget may ask for. The order matters: where several widgets
// state a preference the highest one wins, and hidden outranks every other.

#include <algorithm>
#include <cstdint>

namespace platform::gui {

enum class CursorShape : std::uint8_t {
    None, // no preference: the default arrow
    Text,
    PointingHand,
    Crosshair,
    OpenHand,
    GrabbingHand,
    ResizeHorizontal,
    ResizeVertical,
    NotAllowed,
    Hidden,
};

inline CursorShape combine(CursorShape a, CursorShape b) {
    return std::max(a, b);
}

} // namespace platform::gui
