#pragma once

// A virtual X display of a test's own: an Xvfb server started for the test
// and named in $DISPLAY while it runs. Tests that move the pointer, take the
// keyboard focus or own the clipboard cannot share a display with tests
// running beside them.

#include <string>
#include <sys/types.h>

namespace platform::gui {

class PrivateDisplay {
public:
    // Starts the server; `started()` is false (with `error`) when it could
    // not be started. Depth 24, so the editor's visual fits.
    PrivateDisplay(int width = 1920, int height = 1200);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
    std::string saved_display_;
    bool had_display_ = false;
};

} // namespace platform::gui
