/*
 * Replaces Xlib's error handler, while a trap lives, with one that counts each error against the
 * calling thread's innermost trap and logs it at debug level. Traps nest per thread: each links to
 * the trap it finds, and its destructor reinstates the handler it replaced, so traps must end in
 * reverse order of creation.
 */
#include "platform/gui_toolkit/x11/error_trap.hpp"

#include "platform/gui_toolkit/x11/xlib.hpp"
#include "platform/host_adapter/logger.hpp"

#include <string>

namespace platform::gui::x11 {
namespace {

using XlibHandler = int (*)(Display*, XErrorEvent*);

// Xlib's handler takes no context pointer: the innermost trap of the calling
// thread receives the errors.
thread_local ErrorTrap* innermost = nullptr;

int count_and_log(Display* display, XErrorEvent* error) {
    if (innermost != nullptr) {
        innermost->count_error();
    }
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    host::log(host::LogLevel::Debug, "platform::gui::x11",
              std::string("X error ignored: ") + text + " (request " +
                  std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
                  ")");
    return 0;
}

} // namespace

ErrorTrap::ErrorTrap() : outer_(innermost) {
    innermost = this;
    previous_ = reinterpret_cast<AnyHandler>(XSetErrorHandler(&count_and_log));
}

ErrorTrap::~ErrorTrap() {
    XSetErrorHandler(reinterpret_cast<XlibHandler>(previous_));
    innermost = outer_;
}

bool ErrorTrap::sync_failed(XDisplay* display) {
    XSync(display, False);
    // Compared with the count at the last check: errors_ 3 and checked_ 2 give true, then a call
    // with no new error gives false.
    const bool failed = errors_ != checked_;
    checked_ = errors_;
    return failed;
}

} // namespace platform::gui::x11
