#pragma once

// Xlib's default error handler ends the process, which inside a host ends the
// host. Every entry into our own X code runs inside an `ErrorTrap`: X errors
// on our connections (a parent window the host destroyed first, a requestor
// that went away mid-transfer) are counted and logged instead. Xlib reports
// an error only while a connection's replies are read, and we read our
// connections only inside our own calls, so the trap sees all of ours; the
// host's own handler is back in place when the call returns.

#include "platform/gui_toolkit/x11/xlib_types.hpp"

namespace platform::gui::x11 {

class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer everything sent on `display` so far and
    // tells whether any request caused an error since the trap was set (or
    // since the last call).
    bool sync_failed(XDisplay* display);
    int errors() const { return errors_; }

    // Called by the handler for the innermost trap of the thread.
    void count_error() { ++errors_; }

private:
    // Xlib's handler type, kept opaque here (its event type is anonymous).
    using AnyHandler = void (*)(); // the generic function pointer type

    AnyHandler previous_ = nullptr;
    ErrorTrap* outer_ = nullptr;
    int errors_ = 0;
    int checked_ = 0;
};

} // namespace platform::gui::x11
