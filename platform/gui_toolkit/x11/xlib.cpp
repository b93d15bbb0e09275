// Our names for Xlib's types (xlib_types.hpp) must be Xlib's own.

#include "platform/gui_toolkit/x11/xlib.hpp"

#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <type_traits>

namespace platform::gui::x11 {

static_assert(std::is_same_v<XDisplay, Display>);
static_assert(std::is_same_v<XEventRecord, XEvent>);
static_assert(std::is_same_v<XWindow, Window>);
static_assert(std::is_same_v<XAtom, Atom>);
static_assert(std::is_same_v<XTime, Time>);
static_assert(std::is_same_v<XCursorId, Cursor>);
static_assert(std::is_same_v<XKeySym, KeySym>);

} // namespace platform::gui::x11
