#pragma once

// Runs a command (xclip, xdotool) to its end while the caller keeps serving
// its own connections, as a host's run loop would: the command may be waiting
// for us to answer it.

#include <functional>
#include <string>
#include <vector>

namespace platform::gui {

struct CommandResult {
    int exit_code = -1; // -1 when it could not run or was killed
    std::string output;
};

// `serve` runs whenever nothing else is to do (every few milliseconds).
// Without `capture`, the output goes nowhere: a command that leaves a child
// running in the background (xclip -i) ends the call when it exits itself.
CommandResult run_command(const std::vector<std::string>& arguments,
                          const std::function<void()>& serve = {}, bool capture = true);

// True when `program` is found on the PATH.
bool have_program(const std::string& program);

} // namespace platform::gui
