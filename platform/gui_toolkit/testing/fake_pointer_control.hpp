#pragma once

// A pointer control for tests: it counts hides and shows, records warps and
// can refuse to report the position.

#include "platform/gui_toolkit/pointer_control.hpp"

#include <vector>

namespace platform::gui {

class FakePointerControl final : public PointerControl {
public:
    ScreenPoint position{500.0, 300.0};
    bool position_available = true;
    int hides = 0;
    int shows = 0;
    std::vector<ScreenPoint> warps;

    std::optional<ScreenPoint> global_position() override {
        if (!position_available) {
            return std::nullopt;
        }
        return position;
    }
    void hide() override { ++hides; }
    void show() override { ++shows; }
    void warp_to(ScreenPoint p) override { warps.push_back(p); }

    // Hidden now: more hides than shows.
    bool hidden() const { return hides > shows; }
};

} // namespace platform::gui
