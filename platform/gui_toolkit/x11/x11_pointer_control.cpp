/*
 * Reads and warps the pointer on the root window of the given connection, and keeps the serial of
 * the last warp so that is_stale_motion can tell which motion came before it.
 */
#include "platform/gui_toolkit/x11/x11_pointer_control.hpp"

#include "platform/gui_toolkit/x11/xlib.hpp"

#include <cmath>

namespace platform::gui::x11 {

std::optional<ScreenPoint> X11PointerControl::global_position() {
    ::Window root = 0;
    ::Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int mask = 0;
    // XQueryPointer returns false when the pointer is on a screen other than this root's; the root
    // coordinates are what is returned.
    if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y,
                       &window_x, &window_y, &mask)) {
        return std::nullopt; // the pointer is on another screen
    }
    return ScreenPoint{static_cast<double>(root_x), static_cast<double>(root_y)};
}

void X11PointerControl::warp_to(ScreenPoint p) {
    // X coordinates are signed 16-bit, and lround of a non-finite value is undefined, so such
    // targets are ignored.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 32767.0 ||
        std::fabs(p.y) > 32767.0) {
        return;
    }
    // NextRequest gives the serial of the warp request about to be queued; motion with a lower
    // serial was produced before the warp.
    last_warp_serial_ = NextRequest(display_);
    XWarpPointer(display_, kNone, DefaultRootWindow(display_), 0, 0, 0, 0,
                 static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    // Sends the warp now rather than with the next request that happens to flush.
    XFlush(display_);
}

} // namespace platform::gui::x11
