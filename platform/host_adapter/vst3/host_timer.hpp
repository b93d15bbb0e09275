#pragma once

// A repeating callback on the host's main thread through the Linux run loop,
// when the host offers one through its context. VST3 has no other way for a
// plug-in to ask for a main-thread call.

#include "platform/host_adapter/vst3/abi_gui.hpp"

#include <cstdint>
#include <functional>

namespace platform::host::vst3 {

class TimerHandler;

class HostTimer {
public:
    HostTimer() = default;
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;
    ~HostTimer() { stop(); }

    // Main thread. True when the host's run loop took the timer; `tick` then runs
    // every `interval_ms` on the main thread until stop.
    bool start(abi::FUnknown* host_context, std::uint64_t interval_ms, std::function<void()> tick);
    // Main thread. Unregisters the timer; `tick` is never called after this, even
    // if the host keeps the handler object alive.
    void stop();

    bool running() const { return handler_ != nullptr; }

private:
    abi::IRunLoop* run_loop_ = nullptr;
    TimerHandler* handler_ = nullptr;
};

} // namespace platform::host::vst3
