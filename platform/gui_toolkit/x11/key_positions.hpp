#pragma once

// The physical key of each key code on one connection, read once from the
// keyboard's XKB key names, so that a key is known by its position whatever
// layout is active.

#include "platform/gui_toolkit/keyboard.hpp"
#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <array>

namespace platform::gui::x11 {

class KeyPositions {
public:
    // All keys are Unidentified when the server has no XKB key names.
    explicit KeyPositions(XDisplay* display);

    PhysicalKey at(unsigned int key_code) const {
        return key_code < keys_.size() ? keys_[key_code] : PhysicalKey::Unidentified;
    }

private:
    std::array<PhysicalKey, 256> keys_{};
};

} // namespace platform::gui::x11
