#pragma once

// The toolkit's pointer control over X11, on the connection of the editor's
// window: the position on the root window (device pixels), counted hiding
// through the window's cursor, and warps. A warp notes the request's serial:
// motion the server reported before it (still queued when the widget asked to
// warp) is stale and the window drops it, so that a fine drag never jumps.

#include "platform/gui_toolkit/pointer_control.hpp"
#include "platform/gui_toolkit/x11/window_cursor.hpp"
#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <optional>

namespace platform::gui::x11 {

class X11PointerControl final : public PointerControl {
public:
    X11PointerControl(XDisplay* display, WindowCursor& cursor)
        : display_(display), cursor_(cursor) {}

    std::optional<ScreenPoint> global_position() override;
    void hide() override { cursor_.hide(); }
    void show() override { cursor_.show(); }
    void warp_to(ScreenPoint p) override;

    // True for motion reported before the last warp was carried out.
    bool is_stale_motion(unsigned long serial) const {
        return last_warp_serial_ && serial < *last_warp_serial_;
    }

private:
    XDisplay* display_;
    WindowCursor& cursor_;
    std::optional<unsigned long> last_warp_serial_;
};

} // namespace platform::gui::x11
