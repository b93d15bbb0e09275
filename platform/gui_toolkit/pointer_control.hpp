#pragma once

// The process-wide pointer: read its screen position, hide and show it, warp
// it. Drags that must not stop at the screen edge hide the pointer and put it
// back after every movement. The window layer implements it; `NoPointerControl`
// stands in where there is no window, so drags run with a visible pointer.

#include <optional>

namespace platform::gui {

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

class PointerControl {
public:
    virtual ~PointerControl() = default;
    // Fails (nullopt) when the position cannot be read.
    virtual std::optional<ScreenPoint> global_position() = 0;
    // Hide and show are counted: every hide must be balanced by one show.
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void warp_to(ScreenPoint p) = 0;
};

class NoPointerControl final : public PointerControl {
public:
    std::optional<ScreenPoint> global_position() override { return std::nullopt; }
    void hide() override {}
    void show() override {}
    void warp_to(ScreenPoint) override {}
};

} // namespace platform::gui
