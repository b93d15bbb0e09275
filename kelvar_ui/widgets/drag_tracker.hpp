#pragma once

// The pointer bookkeeping of one relative drag. In `Warped` mode the cursor
// is hidden, deltas are measured from the press point and the cursor is put
// back on its screen position after every move, so a drag is not stopped by
// the screen's edges. The tracker owns the hidden cursor: ending it,
// replacing it or destroying it in `Warped` mode shows the cursor once.

#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/pointer_control.hpp"

#include <cstdint>

namespace kelvar_ui::widgets {

struct DragDelta {
    float dx = 0.0f;
    float dy = 0.0f;
};

class DragTracker {
public:
    enum class Mode : std::uint8_t { Idle, Relative, Warped };

    Mode mode = Mode::Idle;
    platform::gui::ScreenPoint screen_anchor; // display position at the start (Warped only)
    platform::gui::Point anchor;              // window position at the start
    platform::gui::Point last;                // last window position seen

    DragTracker() = default;
    ~DragTracker() { end(); }
    DragTracker(DragTracker&& other) noexcept;
    DragTracker& operator=(DragTracker&& other) noexcept;
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    // A new tracker at (x, y). With `hide`, and when the pointer's display
    // position can be read, the cursor is hidden (Warped); otherwise the
    // drag is Relative with the cursor visible.
    static DragTracker start(platform::gui::PointerControl& pointer, bool hide, float x, float y);

    // Warped: from the anchor, then the cursor goes back to its screen anchor
    // (unless the pointer did not move at all). Otherwise: from the last
    // position, which becomes (x, y).
    DragDelta delta(float x, float y);

    // Back to Idle, showing the cursor when it was hidden.
    void end();

    bool active() const { return mode != Mode::Idle; }
    bool warped() const { return mode == Mode::Warped; }

private:
    platform::gui::PointerControl* pointer_ = nullptr;
};

} // namespace kelvar_ui::widgets
