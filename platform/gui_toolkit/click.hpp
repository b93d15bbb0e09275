#pragma once

// Click counting: a press of the same button close in time and place to the
// previous one raises the count.

#include "platform/gui_toolkit/event.hpp"
#include "platform/gui_toolkit/geometry.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform::gui {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct Click;

struct ClickKind {
    enum Kind : std::uint8_t { Single, Double, Triple };

    // Both limits are inclusive; the distance is Euclidean.
    static constexpr std::chrono::milliseconds max_interval{300};
    static constexpr float max_distance = 6.0f;

    // Classifies a press against the previous one (none for the first press).
    // After a triple click the next quick press counts as a double again.
    static Click classify(Point position, MouseButton button, TimePoint time,
                          const std::optional<Click>& previous);
};

struct Click {
    Point position;
    MouseButton button = MouseButton::Left;
    ClickKind::Kind kind = ClickKind::Single;
    TimePoint time;
};

} // namespace platform::gui
