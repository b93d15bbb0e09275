#pragma once

// Xlib's handle types under our own names, for the headers of this folder.
// Xlib's headers define macros (None, CursorShape, Bool, Status, ...) that
// break ordinary C++ names, so only .cpp files include them, through
// xlib.hpp, which undoes the ones that collide with ours; xlib.cpp checks
// that these names are Xlib's types.

struct _XDisplay;
union _XEvent;

namespace platform::gui::x11 {

using XDisplay = ::_XDisplay;    // Display
using XEventRecord = ::_XEvent;  // XEvent
using XWindow = unsigned long;   // Window (an XID)
using XAtom = unsigned long;     // Atom
using XTime = unsigned long;     // Time
using XCursorId = unsigned long; // Cursor (an XID)
using XKeySym = unsigned long;   // KeySym (an XID)

} // namespace platform::gui::x11
