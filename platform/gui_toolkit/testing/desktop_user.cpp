/*
 * Every action is one xdotool or xclip command passed through `run`, which keeps the program under
 * test served in 2 ms slices while the command runs, records whether it exited with 0, and then
 * serves 150 ms more so the program can handle what the command caused.
 */
#include "platform/gui_toolkit/testing/desktop_user.hpp"

#include "platform/gui_toolkit/testing/child_process.hpp"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace platform::gui {

using namespace std::chrono_literals;

bool DesktopUser::available() {
    return have_program("xdotool") && have_program("xclip");
}

std::string DesktopUser::run(const std::vector<std::string>& arguments, bool capture) {
    const CommandResult result = run_command(
        arguments, [this] { serve_(2ms); }, capture);
    // Once a command fails, `all_ran_` stays false for the rest of the user's life.
    all_ran_ = all_ran_ && result.exit_code == 0;
    serve_(150ms);
    return result.output;
}

void DesktopUser::move_to(int x, int y) {
    const auto [left, top] = window_.screen_position();
    // Window pixels become screen pixels by adding the window's origin; `--sync` waits until the
    // pointer has arrived.
    run({"xdotool", "mousemove", "--sync", std::to_string(left + x), std::to_string(top + y)});
}

void DesktopUser::press() {
    run({"xdotool", "mousedown", "1"});
}

void DesktopUser::release() {
    run({"xdotool", "mouseup", "1"});
}

void DesktopUser::click_at(int x, int y) {
    move_to(x, y);
    run({"xdotool", "click", "1"});
}

void DesktopUser::type(const std::string& text) {
    run({"xdotool", "type", "--delay", "30", text});
}

void DesktopUser::key(const std::string& name) {
    run({"xdotool", "key", name});
}

std::string DesktopUser::clipboard_text() {
    return run({"xclip", "-o", "-selection", "clipboard"});
}

void DesktopUser::put_on_clipboard(const std::string& text) {
    // xclip stays behind as the clipboard's owner; it reads the text from a file.
    char path[] = "/tmp/desktop-user-clipboard-XXXXXX";
    // `mkstemp` fills in the XXXXXX of `path` in place; if no file can be made, the failure is
    // recorded and nothing reaches the clipboard.
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        all_ran_ = false;
        return;
    }
    ::close(fd);
    std::ofstream(path, std::ios::binary) << text;
    // Without capture the call returns when xclip's own process exits, though its background child
    // keeps the clipboard.
    run({"xclip", "-i", "-selection", "clipboard", path}, false);
    std::remove(path);
}

} // namespace platform::gui
