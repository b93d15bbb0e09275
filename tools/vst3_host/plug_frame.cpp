/*
 * Serves a plug-in editor's frame and the host's run loop on the main thread. A resize request is
 * recorded and passed straight back to the view. File descriptors and timers the plug-in registers
 * are handed to the poll loop, whose callbacks call back into the plug-in's handler through the
 * raw pointer captured at registration. Each registration holds one reference to its handler,
 * dropped when it is unregistered or, for any left at the end, in the destructor. The loop entry
 * is always removed before that reference is dropped, so the loop is never left holding a released
 * handler.
 */
#include "tools/vst3_host/plug_frame.hpp"

#include <chrono>

namespace tools::vst3_host {

using platform::host::vst3::Offer;

PlugFrame::~PlugFrame() {
    for (const auto& [handler, fd] : handlers_) {
        loop_.unwatch(fd);
        handler->release();
    }
    for (const auto& [timer, id] : timers_) {
        loop_.remove_timer(id);
        timer->release();
    }
}

// Answers queries for FUnknown (reached through IPlugFrame), IPlugFrame and IRunLoop.
abi::tresult PlugFrame::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown, abi::IPlugFrame>{},
                        Offer<abi::IPlugFrame>{}, Offer<abi::IRunLoop>{});
}

// A null view or size is refused before anything is recorded. Each accepted request is stored even
// if onSize then fails, and the result returned is the view's own onSize result.
abi::tresult PlugFrame::resizeView(abi::IPlugView* view, abi::ViewRect* new_size) {
    if (view == nullptr || new_size == nullptr) {
        return abi::kInvalidArgument;
    }
    resizes_.push_back(*new_size);
    // A host makes the room and then tells the view its new size.
    return view->onSize(new_size);
}

// The reference is taken only after the loop has accepted the fd, so a failed watch leaves nothing
// to release. The same handler registered twice gets two entries and two references.
abi::tresult PlugFrame::registerEventHandler(abi::IEventHandler* handler, int fd) {
    if (handler == nullptr ||
        !loop_.watch(fd, [handler](int ready) { handler->onFDIsSet(ready); })) {
        return abi::kInvalidArgument;
    }
    handler->addRef();
    handlers_.emplace_back(handler, fd);
    return abi::kResultOk;
}

// Every entry for this handler is removed, so a handler watching two fds loses both in one call.
// kInvalidArgument is returned only when it had none.
abi::tresult PlugFrame::unregisterEventHandler(abi::IEventHandler* handler) {
    bool found = false;
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (it->first == handler) {
            loop_.unwatch(it->second);
            it->first->release();
            it = handlers_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? abi::kResultOk : abi::kInvalidArgument;
}

// The interval is passed to add_timer unchecked, zero included; the reference is taken before the
// loop can first call onTimer.
abi::tresult PlugFrame::registerTimer(abi::ITimerHandler* handler, std::uint64_t interval_ms) {
    if (handler == nullptr) {
        return abi::kInvalidArgument;
    }
    handler->addRef();
    const std::uint64_t id =
        loop_.add_timer(std::chrono::milliseconds(interval_ms), [handler] { handler->onTimer(); });
    timers_.emplace_back(handler, id);
    return abi::kResultOk;
}

// Only the first matching entry is removed, so a handler registered twice needs two calls. The
// loop returns right after erase because erase invalidates the iterator.
abi::tresult PlugFrame::unregisterTimer(abi::ITimerHandler* handler) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first == handler) {
            loop_.remove_timer(it->second);
            it->first->release();
            timers_.erase(it);
            return abi::kResultOk;
        }
    }
    return abi::kInvalidArgument;
}

} // namespace tools::vst3_host
