#pragma once

// A poll loop lent to an editor as the host's run loop, as a host adapter
// would lend the host's: the editor's timer and watched descriptors call the
// editor back from the loop.

#include "platform/gui_toolkit/testing/poll_loop.hpp"
#include "platform/host_adapter/editor.hpp"

#include <chrono>

namespace platform::gui {

class PollEditorRunLoop final : public host::EditorRunLoop {
public:
    PollEditorRunLoop(PollLoop& loop, host::Editor& editor) : loop_(loop), editor_(editor) {}

    bool watch_fd(int fd) override {
        return loop_.watch(fd, [this](int ready) { editor_.on_fd_ready(ready); });
    }
    void unwatch_fd(int fd) override { loop_.unwatch(fd); }
    bool start_timer(std::uint32_t period_ms) override {
        timer_ =
            loop_.add_timer(std::chrono::milliseconds(period_ms), [this] { editor_.on_timer(); });
        return true;
    }
    void stop_timer() override { loop_.remove_timer(timer_); }

private:
    PollLoop& loop_;
    host::Editor& editor_;
    std::uint64_t timer_ = 0;
};

} // namespace platform::gui
