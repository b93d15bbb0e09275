/*
 * Runs the loop with two vectors, one of fd watches and one of timers. Each turn works out its
 * wake time from the caller's limit and the earliest timer, polls every watched fd for input, then
 * calls the ready watches and the timers that fell due. Before each call the callback is looked up
 * again by fd or id, so callbacks that add or remove entries never break the walk. run_for and
 * run_until repeat turns until their end time passes or their condition holds.
 */
#include "platform/gui_toolkit/testing/poll_loop.hpp"

#include <algorithm>
#include <poll.h>

namespace platform::gui {

bool PollLoop::watch(int fd, std::function<void(int)> ready) {
    // Negative fds and fds already watched are refused, which keeps one watch per fd.
    if (fd < 0 ||
        std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; })) {
        return false;
    }
    watches_.push_back({fd, std::move(ready)});
    return true;
}

bool PollLoop::unwatch(int fd) {
    return std::erase_if(watches_, [&](const Watch& w) { return w.fd == fd; }) > 0;
}

std::uint64_t PollLoop::add_timer(Duration period, std::function<void()> tick) {
    // Ids start at 1 and only grow, so 0 is never handed out and a removed id is not given to a
    // new timer.
    const std::uint64_t id = next_timer_++;
    // The first due time uses the period as given, so a zero period fires on the first turn. The
    // stored period is at least 1 ms, so such a timer cannot come due on every turn after that.
    timers_.push_back({id, std::max(period, Duration(1)), Clock::now() + period, std::move(tick)});
    return id;
}

bool PollLoop::remove_timer(std::uint64_t id) {
    return std::erase_if(timers_, [&](const Timer& t) { return t.id == id; }) > 0;
}

void PollLoop::turn(Clock::time_point limit) {
    Clock::time_point wake = limit;
    for (const Timer& t : timers_) {
        // The wake time is the earlier of the limit and the soonest timer.
        wake = std::min(wake, t.due);
    }
    std::vector<pollfd> fds;
    for (const Watch& w : watches_) {
        fds.push_back({w.fd, POLLIN, 0});
    }
    // Rounded up: waking a fraction of a millisecond early would spin.
    const auto wait = std::chrono::ceil<Duration>(wake - Clock::now()).count();
    // An overdue timer gives a negative wait, which becomes 0: poll returns at once. The result of
    // poll is ignored; revents start at 0, so a timeout or an error calls no watch, and the timers
    // are still checked.
    poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0)));

    // Callbacks may change the lists: call by fd and id, checking each is
    // still there.
    for (const pollfd& p : fds) {
        // Hang-up and error count as ready, so the callback gets to see the end of the stream or
        // the error and can unwatch the fd.
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        auto found = std::find_if(watches_.begin(), watches_.end(),
                                  [&](const Watch& w) { return w.fd == p.fd; });
        if (found != watches_.end()) {
            // The callback is copied because it may unwatch its own fd, which would destroy the
            // std::function while it runs.
            std::function<void(int)> ready = found->ready;
            ready(p.fd);
        }
    }
    const Clock::time_point now = Clock::now();
    // Due ids are gathered against one `now` before any tick runs, so a timer added by a tick does
    // not run in the same turn.
    std::vector<std::uint64_t> due;
    for (const Timer& t : timers_) {
        if (t.due <= now) {
            due.push_back(t.id);
        }
    }
    for (std::uint64_t id : due) {
        auto found = std::find_if(timers_.begin(), timers_.end(),
                                  [&](const Timer& t) { return t.id == id; });
        if (found == timers_.end()) {
            continue;
        }
        // The next due time is counted from now, not from the old due time, and is set before the
        // tick. A late turn therefore brings no catch-up ticks: with a period of 100 ms, due at
        // 1000 and a turn at 1030, the next tick is due at 1130.
        found->due = now + found->period;
        std::function<void()> tick = found->tick;
        tick();
    }
}

void PollLoop::run_for(Duration duration) {
    const Clock::time_point end = Clock::now() + duration;
    // Each turn waits at most until `end`, so the loop stops after the callbacks of the turn that
    // reaches it.
    while (Clock::now() < end) {
        turn(end);
    }
}

bool PollLoop::run_until(const std::function<bool()>& done, Duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    // `done` is checked before the first turn, so a condition that already holds returns true
    // without waiting.
    while (!done()) {
        if (Clock::now() >= end) {
            return false;
        }
        turn(end);
    }
    return true;
}

} // namespace platform::gui
