/*
 * Routes the editor's watched file descriptors and its one timer onto whichever host run loop is
 * current: the frame's loop while one is set, the context's otherwise. Each registration gets a
 * handler object of its own, pointing at the editor_ slot rather than at an editor. When the
 * current loop changes, every handler is unregistered from the old loop, detached and released,
 * and fresh ones are registered with the new loop. watches_ and timer_period_ms_ outlive any loop,
 * so a loop that arrives later takes them over.
 */
#include "platform/host_adapter/vst3/editor_run_loop.hpp"

#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <algorithm>
#include <utility>

namespace platform::host::vst3 {

class FdHandler final : public RefCountedObject<abi::IEventHandler> {
public:
    // Keeps the address of the owner's editor_ slot, so set_editor redirects handlers that are
    // already registered without registering them again.
    explicit FdHandler(Editor*& editor) : editor_(&editor) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IEventHandler>{});
    }
    void onFDIsSet(int fd) override {
        if (editor_ != nullptr && *editor_ != nullptr) {
            (*editor_)->on_fd_ready(fd);
        }
    }
    // After this the host's calls reach nothing.
    void detach() { editor_ = nullptr; }

private:
    Editor** editor_;
};

class EditorTimerHandler final : public RefCountedObject<abi::ITimerHandler> {
public:
    explicit EditorTimerHandler(Editor*& editor) : editor_(&editor) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::ITimerHandler>{});
    }
    void onTimer() override {
        if (editor_ != nullptr && *editor_ != nullptr) {
            (*editor_)->on_timer();
        }
    }
    // Same as FdHandler::detach: later onTimer calls from the host do nothing.
    void detach() { editor_ = nullptr; }

private:
    Editor** editor_;
};

namespace {

// Detaches before releasing, so a handler the host still references calls nothing. Nulls the
// caller's pointer, so a second drop on the same slot does nothing.
template <typename Handler>
void drop(Handler*& handler) {
    if (handler != nullptr) {
        handler->detach();
        handler->release();
        handler = nullptr;
    }
}

} // namespace

// Every handler is unregistered, detached and released before the editor_ slot they point at is
// destroyed.
Vst3RunLoop::~Vst3RunLoop() {
    unregister_all(current());
}

void Vst3RunLoop::use_context_loop(abi::IRunLoop* loop) {
    replace(context_loop_, loop);
}

void Vst3RunLoop::use_frame_loop(abi::IRunLoop* loop) {
    replace(frame_loop_, loop);
}

// Handing over the loop that is already in the slot returns early instead of unregistering and
// registering everything again.
void Vst3RunLoop::replace(RefPtr<abi::IRunLoop>& slot, abi::IRunLoop* loop) {
    if (slot.get() == loop) {
        return;
    }
    // Read before the slot changes. For example, a new context loop while a frame loop is set
    // leaves current() unchanged, so nothing moves.
    abi::IRunLoop* const before = current();
    // The loop given up stays referenced until its handlers are out of it.
    RefPtr<abi::IRunLoop> given_up = std::exchange(slot, RefPtr<abi::IRunLoop>::retain(loop));
    abi::IRunLoop* const after = current();
    if (after != before) {
        unregister_all(before);
        register_all(after);
    }
}

// Handlers are dropped even when loop is null, which leaves every watch with a null handler and
// timer_ null.
void Vst3RunLoop::unregister_all(abi::IRunLoop* loop) {
    for (Watch& watch : watches_) {
        if (loop != nullptr && watch.handler != nullptr) {
            loop->unregisterEventHandler(watch.handler);
        }
        drop(watch.handler);
    }
    if (loop != nullptr && timer_ != nullptr) {
        loop->unregisterTimer(timer_);
    }
    drop(timer_);
}

// Watches keep their descriptors and the timer keeps its period, so a later loop re-registers from
// them.
void Vst3RunLoop::register_all(abi::IRunLoop* loop) {
    if (loop == nullptr) {
        return; // kept, for the next loop to take
    }
    for (Watch& watch : watches_) {
        // A registration the loop refuses leaves a null handler, but the descriptor stays in
        // watches_ and is tried again on the next loop change.
        watch.handler = register_fd(loop, watch.fd);
    }
    if (timer_period_ms_) {
        timer_ = register_timer(loop, *timer_period_ms_);
    }
}

// Returns null when the loop refuses, after dropping the new handler.
FdHandler* Vst3RunLoop::register_fd(abi::IRunLoop* loop, int fd) {
    auto* handler = new FdHandler(editor_);
    if (loop->registerEventHandler(handler, fd) != abi::kResultOk) {
        drop(handler);
    }
    return handler;
}

EditorTimerHandler* Vst3RunLoop::register_timer(abi::IRunLoop* loop, std::uint32_t period_ms) {
    auto* handler = new EditorTimerHandler(editor_);
    if (loop->registerTimer(handler, period_ms) != abi::kResultOk) {
        drop(handler);
    }
    return handler;
}

// Refuses a negative descriptor, the case with no loop, and a descriptor that is already watched.
// Duplicates are refused because unwatch_fd removes only the first match.
bool Vst3RunLoop::watch_fd(int fd) {
    abi::IRunLoop* const loop = current();
    if (fd < 0 || loop == nullptr ||
        std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; })) {
        return false;
    }
    FdHandler* handler = register_fd(loop, fd);
    if (handler == nullptr) {
        return false;
    }
    // Only a registration that succeeded is recorded.
    watches_.push_back({fd, handler});
    return true;
}

// An unwatched descriptor is ignored.
void Vst3RunLoop::unwatch_fd(int fd) {
    const auto found =
        std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; });
    if (found == watches_.end()) {
        return;
    }
    if (abi::IRunLoop* const loop = current(); loop != nullptr && found->handler != nullptr) {
        loop->unregisterEventHandler(found->handler);
    }
    drop(found->handler);
    watches_.erase(found);
}

// Only one timer at a time. A second start fails until stop_timer, and the period is stored only
// once a loop has taken the timer.
bool Vst3RunLoop::start_timer(std::uint32_t period_ms) {
    abi::IRunLoop* const loop = current();
    if (timer_period_ms_ || loop == nullptr) {
        return false;
    }
    timer_ = register_timer(loop, period_ms);
    if (timer_ == nullptr) {
        return false;
    }
    timer_period_ms_ = period_ms;
    return true;
}

// Clearing the period keeps register_all from bringing the timer back on the next loop change.
// Calling this with no timer running does nothing.
void Vst3RunLoop::stop_timer() {
    timer_period_ms_.reset();
    if (abi::IRunLoop* const loop = current(); loop != nullptr && timer_ != nullptr) {
        loop->unregisterTimer(timer_);
    }
    drop(timer_);
}

} // namespace platform::host::vst3
