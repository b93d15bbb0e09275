#pragma once

// A user at the desktop of a test's display, for tests that drive a window
// through the X server as a person would: the pointer moved to a point of a
// host's window, pressed, released and clicked, text typed and keys pressed
// (xdotool), and the clipboard read and filled (xclip). Every command runs
// while `serve` keeps the program under test going (it may have to answer
// the command, as a clipboard owner does), and afterwards the program gets a
// moment to take what the command caused.

#include "platform/gui_toolkit/testing/parent_window.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform::gui {

class DesktopUser {
public:
    using Serve = std::function<void(std::chrono::milliseconds)>;

    DesktopUser(const ParentWindow& window, Serve serve)
        : window_(window), serve_(std::move(serve)) {}

    // xdotool and xclip are on the PATH.
    static bool available();

    // Points are window pixels of the host's window.
    void move_to(int x, int y);
    void press();
    void release();
    void click_at(int x, int y);
    void type(const std::string& text);
    void key(const std::string& name);

    std::string clipboard_text();
    void put_on_clipboard(const std::string& text);

    // False after a command that failed to run or exited with an error.
    bool all_ran() const { return all_ran_; }

private:
    std::string run(const std::vector<std::string>& arguments, bool capture = true);

    const ParentWindow& window_;
    Serve serve_;
    bool all_ran_ = true;
};

} // namespace platform::gui
