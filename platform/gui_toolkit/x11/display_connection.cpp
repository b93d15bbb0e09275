/*
 * Wraps one Xlib display connection, opened from the environment's display name and closed in the
 * destructor. It exposes the descriptor, root window, screen and atom lookup that callers need.
 */
#include "platform/gui_toolkit/x11/display_connection.hpp"

#include "platform/gui_toolkit/x11/xlib.hpp"

#include <cstdlib>

namespace platform::gui::x11 {

std::unique_ptr<DisplayConnection> DisplayConnection::open(std::string& error) {
    // Passing nullptr makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        // The message names the display that failed, or says DISPLAY was unset.
        error = std::string("cannot open display ") + (name != nullptr ? name : "(DISPLAY unset)");
        return nullptr;
    }
    return std::unique_ptr<DisplayConnection>(new DisplayConnection(display));
}

DisplayConnection::~DisplayConnection() {
    XCloseDisplay(display_);
}

int DisplayConnection::fd() const {
    // This descriptor becomes readable when server events arrive, so a run loop can watch it.
    return ConnectionNumber(display_);
}

XWindow DisplayConnection::root() const {
    return DefaultRootWindow(display_);
}

int DisplayConnection::screen() const {
    return DefaultScreen(display_);
}

XAtom DisplayConnection::atom(const char* name) const {
    // With `only_if_exists` set to False, the server creates the atom if it does not exist yet.
    return XInternAtom(display_, name, False);
}

} // namespace platform::gui::x11
