/*
 * `run_command` forks and execs the command with its stdout on a pipe, or on /dev/null without
 * capture. The parent reads in poll slices of 5 ms, calling `serve` between them, then polls
 * `waitpid` without blocking every 2 ms, again serving, until the child is reaped. `have_program`
 * looks for an executable file of that name in each PATH directory.
 */
#include "platform/gui_toolkit/testing/child_process.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::gui {

CommandResult run_command(const std::vector<std::string>& arguments,
                          const std::function<void()>& serve, bool capture) {
    CommandResult result;
    if (arguments.empty()) {
        // Nothing to run: the result keeps exit code -1 and empty output.
        return result;
    }
    int out[2];
    if (pipe(out) != 0) {
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (pid == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(capture ? out[1] : nowhere, STDOUT_FILENO);
        if (!capture) {
            // What a background child says when its display goes is no news.
            dup2(nowhere, STDERR_FILENO);
        }
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        // Reached only when exec fails; the parent then sees exit code 127.
        _exit(127);
    }
    // Closing the parent's write end lets `read` return 0 once every process holding the pipe has
    // closed it.
    close(out[1]);
    while (capture) {
        pollfd readable{out[0], POLLIN, 0};
        const int ready = poll(&readable, 1, 5);
        if (ready > 0) {
            char buffer[65536];
            const ssize_t got = read(out[0], buffer, sizeof(buffer));
            if (got > 0) {
                result.output.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // 0 is end of output; any error but EINTR also ends reading, while EINTR falls through
            // to serving and a retry.
            if (got == 0 || errno != EINTR) {
                break; // end of output
            }
        }
        if (serve) {
            serve();
        }
    }
    close(out[0]);
    int status = 0;
    // The command may still be finishing after closing its output.
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return result;
        }
        if (serve) {
            serve();
        }
        usleep(2000);
    }
    // A child killed by a signal reports -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool have_program(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to two standard directories.
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace platform::gui
