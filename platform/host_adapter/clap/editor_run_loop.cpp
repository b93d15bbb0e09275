/*
 * Adapts the host's timer and POSIX file-descriptor extensions to the editor's run-loop interface.
 * connect stores the host and looks up both extensions. watch_fd and unwatch_fd keep watched_ in
 * step with the host's registrations, and start_timer and stop_timer hold at most one timer id in
 * timer_. The destructor releases the timer and every watched descriptor it still holds.
 */
#include "platform/host_adapter/clap/editor_run_loop.hpp"

#include <algorithm>

namespace platform::host::clap {

ClapRunLoop::~ClapRunLoop() {
    stop_timer();
    // Iterates over a copy because unwatch_fd erases from watched_, which would invalidate
    // iterators into watched_ itself.
    for (const int fd : std::vector<int>(watched_)) {
        unwatch_fd(fd);
    }
}

void ClapRunLoop::connect(const abi::Host* host) {
    host_ = host;
    if (host == nullptr || host->get_extension == nullptr) {
        return;
    }
    timers_ =
        static_cast<const abi::HostTimerSupport*>(host->get_extension(host, abi::kExtTimerSupport));
    fds_ = static_cast<const abi::HostPosixFdSupport*>(
        host->get_extension(host, abi::kExtPosixFdSupport));
}

bool ClapRunLoop::can_run_editor() const {
    return timers_ != nullptr && timers_->register_timer != nullptr &&
           timers_->unregister_timer != nullptr;
}

bool ClapRunLoop::watch_fd(int fd) {
    if (fd < 0 || fds_ == nullptr || fds_->register_fd == nullptr ||
        fds_->unregister_fd == nullptr ||
        std::find(watched_.begin(), watched_.end(), fd) != watched_.end()) {
        return false;
    }
    if (!fds_->register_fd(host_, fd, abi::kPosixFdRead)) {
        return false;
    }
    watched_.push_back(fd);
    return true;
}

void ClapRunLoop::unwatch_fd(int fd) {
    const auto found = std::find(watched_.begin(), watched_.end(), fd);
    if (found == watched_.end()) {
        return;
    }
    watched_.erase(found);
    // No null check is needed: an fd only enters watched_ after watch_fd has seen fds_ and
    // unregister_fd non-null.
    fds_->unregister_fd(host_, fd);
}

bool ClapRunLoop::start_timer(std::uint32_t period_ms) {
    if (timer_ || !can_run_editor()) {
        return false;
    }
    abi::Id id = abi::kInvalidId;
    // A host that reports success but leaves the id at kInvalidId counts as failure, so timer_
    // only ever holds a usable id.
    if (!timers_->register_timer(host_, period_ms, &id) || id == abi::kInvalidId) {
        return false;
    }
    timer_ = id;
    return true;
}

void ClapRunLoop::stop_timer() {
    if (timer_) {
        // timer_ is only set after can_run_editor confirmed unregister_timer, so this call needs
        // no check.
        timers_->unregister_timer(host_, *timer_);
        timer_.reset();
    }
}

} // namespace platform::host::clap
