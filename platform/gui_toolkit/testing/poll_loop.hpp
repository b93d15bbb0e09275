#pragma once

// A host's main-thread run loop in miniature, for tests and the test hosts:
// file descriptors watched for reading and repeating timers, run for a while
// or until something holds. Callbacks may add and remove watches and timers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::gui {

class PollLoop {
public:
    using Duration = std::chrono::milliseconds;

    // Calls `ready` (with the fd) while `fd` is readable; one watch per fd.
    bool watch(int fd, std::function<void(int)> ready);
    bool unwatch(int fd);
    // Calls `tick` every `period`; returns the timer's id (never 0).
    std::uint64_t add_timer(Duration period, std::function<void()> tick);
    bool remove_timer(std::uint64_t id);

    // Runs the loop for `duration`.
    void run_for(Duration duration);
    // Runs the loop until `done` holds (checked after every wake) or
    // `timeout` passed; returns whether `done` held.
    bool run_until(const std::function<bool()>& done, Duration timeout);

    std::size_t watch_count() const { return watches_.size(); }
    std::size_t timer_count() const { return timers_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Watch {
        int fd = -1;
        std::function<void(int)> ready;
    };
    struct Timer {
        std::uint64_t id = 0;
        Duration period{};
        Clock::time_point due;
        std::function<void()> tick;
    };

    // One wait and the callbacks that fell due, waiting at most until `limit`.
    void turn(Clock::time_point limit);

    std::vector<Watch> watches_;
    std::vector<Timer> timers_;
    std::uint64_t next_timer_ = 1;
};

} // namespace platform::gui
