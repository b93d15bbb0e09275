#pragma once

// The host's run loop as a CLAP host offers it: the timer-support and
// posix-fd-support extensions, asked for in init. The host calls the plug-in's
// on_timer and on_fd back; the instance hands those to the editor. Every host
// function is checked before it is called.

#include "platform/host_adapter/clap/abi_core.hpp"
#include "platform/host_adapter/clap/abi_gui.hpp"
#include "platform/host_adapter/editor.hpp"

#include <optional>
#include <vector>

namespace platform::host::clap {

class ClapRunLoop final : public EditorRunLoop {
public:
    ClapRunLoop() = default;
    ClapRunLoop(const ClapRunLoop&) = delete;
    ClapRunLoop& operator=(const ClapRunLoop&) = delete;
    ~ClapRunLoop() override;

    // Main thread, in init: takes the host's extensions (either may be missing).
    void connect(const abi::Host* host);

    // An editor needs a timer at least; without file-descriptor support it
    // reads its window's events on each tick.
    bool can_run_editor() const;

    bool watch_fd(int fd) override;
    void unwatch_fd(int fd) override;
    bool start_timer(std::uint32_t period_ms) override;
    void stop_timer() override;

    bool is_editor_timer(abi::Id timer_id) const { return timer_ && *timer_ == timer_id; }

private:
    const abi::Host* host_ = nullptr;
    const abi::HostTimerSupport* timers_ = nullptr;
    const abi::HostPosixFdSupport* fds_ = nullptr;
    std::optional<abi::Id> timer_;
    std::vector<int> watched_;
};

} // namespace platform::host::clap
