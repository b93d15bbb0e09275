#pragma once

// One connection to the X server of $DISPLAY, closed when it goes (the server
// then frees every window, cursor and image it made). Each editor window and
// the clipboard have their own, so that a host's connection is never shared
// and closing one frees everything of it at once.

#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <memory>
#include <string>

namespace platform::gui::x11 {

class DisplayConnection {
public:
    // Null with `error` set when the server cannot be reached.
    static std::unique_ptr<DisplayConnection> open(std::string& error);

    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    XDisplay* display() const { return display_; }
    int fd() const;
    XWindow root() const;
    int screen() const;
    XAtom atom(const char* name) const;

private:
    explicit DisplayConnection(XDisplay* display) : display_(display) {}

    XDisplay* display_;
};

} // namespace platform::gui::x11
