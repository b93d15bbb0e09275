/*
 * Starts an Xvfb server in a child process and points DISPLAY at it for the object's lifetime. The
 * server picks a free display number and writes it to a pipe (-displayfd). The constructor reads
 * that number with a timeout. The destructor stops and reaps the server, then puts DISPLAY back as
 * it was.
 */
#include "platform/gui_toolkit/testing/private_display.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::gui {
namespace {

// Starting Xvfb (keymap compilation included) takes well under this.
constexpr int kStartTimeoutMs = 10000;

} // namespace

PrivateDisplay::PrivateDisplay(int width, int height) {
    // The old value is saved first, so the destructor restores DISPLAY even when the server fails
    // to start.
    if (const char* display = std::getenv("DISPLAY")) {
        had_display_ = true;
        saved_display_ = display;
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        error_ = "no pipe";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child receives the pipe's write end as a decimal fd number; pipe() does not set
    // close-on-exec, so the fd survives the exec.
    const std::string fd_text = std::to_string(pipe_fds[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = "no fork";
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return;
    }
    if (pid == 0) {
        close(pipe_fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // -nolisten tcp keeps the server to local connections; -noreset stops it resetting when
        // its last client disconnects.
        execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // If exec fails, the child exits and its write end closes. The parent then reads
        // end-of-file and reports that the server did not start.
        _exit(127);
    }
    close(pipe_fds[1]);
    // The server writes its display number and a newline once it accepts
    // connections.
    std::string number;
    pollfd ready{pipe_fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        // The timeout applies to each wait for more bytes, not to the whole read.
        if (poll(&ready, 1, kStartTimeoutMs) <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t got = read(pipe_fds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_fds[0]);
    if (number.find('\n') == std::string::npos) {
        // A server that never reported is killed and reaped, so no zombie is left behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not start";
        return;
    }
    // The trailing newline is cut off: "1\n" gives the name ":1".
    number.erase(number.find('\n'));
    pid_ = pid;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // waitpid is retried when a signal interrupts it, so the server is always reaped.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (had_display_) {
        setenv("DISPLAY", saved_display_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

} // namespace platform::gui
