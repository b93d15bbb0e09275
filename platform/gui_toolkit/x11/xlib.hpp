#pragma once

// Xlib and the extensions this folder uses, for .cpp files only. The macros
// that collide with names of ours or of the libraries we use are undone here:
// X's None is spelled kNone, Bool and Status are plain ints.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace platform::gui::x11 {
inline constexpr unsigned long kNone = None;
} // namespace platform::gui::x11

#undef None
#undef CursorShape
#undef Above
#undef Below
#undef Bool
#undef Status
