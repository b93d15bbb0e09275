#pragma once

// Where the pointer is, as a widget sees it: a position in window coordinates,
// or unavailable (outside the window, or covered by an open popup).

#include "platform/gui_toolkit/geometry.hpp"

#include <optional>

namespace platform::gui {

struct PointerState {
    std::optional<Point> position;

    static PointerState at(Point p) { return {p}; }
    static PointerState unavailable() { return {}; }

    bool available() const { return position.has_value(); }
    bool is_over(const Rect& bounds) const { return position && bounds.contains(*position); }
    // The position relative to the rectangle's top-left corner, when over it.
    std::optional<Point> position_in(const Rect& bounds) const {
        if (!is_over(bounds)) {
            return std::nullopt;
        }
        return *position - bounds.position();
    }
};

} // namespace platform::gui
