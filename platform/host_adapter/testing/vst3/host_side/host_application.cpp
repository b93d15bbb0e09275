/*
 * Implements the test host's application context and its component handler. HostApplication
 * answers queries for IHostApplication, and for IRunLoop only when constructed to offer it. Each
 * timer or fd registration takes a reference, released on unregister or on destruction, and
 * fire_timers and fire_fd call the registered handlers by hand. ComponentHandler records edits and
 * restart flags only when called from the thread that created it; calls from any other thread are
 * counted and refused.
 */
#include "platform/host_adapter/testing/vst3/host_side/host_application.hpp"

#include "platform/host_adapter/vst3/text.hpp"

#include <algorithm>

namespace platform::host::vst3::host_side {

abi::tresult HostApplication::queryInterface(const abi::TUID iid, void** object) {
    // When the run loop is withheld, the query fails even though the class implements IRunLoop, so
    // the plug-in sees a host without one; *object is still cleared.
    if (!offers_run_loop_ && abi::IRunLoop::iid.matches(iid)) {
        if (object != nullptr) {
            *object = nullptr;
        }
        return abi::kNoInterface;
    }
    // FUnknown is answered through the IHostApplication base, choosing one of the two inherited
    // FUnknown paths.
    return answer_query(this, iid, object, Offer<abi::FUnknown, abi::IHostApplication>{},
                        Offer<abi::IHostApplication>{}, Offer<abi::IRunLoop>{});
}

abi::tresult HostApplication::getName(abi::TChar* name) {
    if (name == nullptr) {
        return abi::kInvalidArgument;
    }
    copy_to_utf16("Tavlin VST3 test host", name, abi::kStringSize);
    return abi::kResultOk;
}

// No class can be created; the out pointer is cleared so the caller never reads a stale value.
abi::tresult HostApplication::createInstance(abi::char8*, abi::char8*, void** object) {
    if (object != nullptr) {
        *object = nullptr;
    }
    return abi::kNotImplemented;
}

abi::tresult HostApplication::registerEventHandler(abi::IEventHandler* handler, int fd) {
    if (handler == nullptr || fd < 0) {
        return abi::kInvalidArgument;
    }
    // The reference keeps the handler alive until unregisterEventHandler or the destructor
    // releases it.
    handler->addRef();
    fds_.emplace_back(handler, fd);
    return abi::kResultOk;
}

abi::tresult HostApplication::unregisterEventHandler(abi::IEventHandler* handler) {
    bool found = false;
    // Removes every entry for this handler, whatever its fd, releasing one reference per entry,
    // and returns kInvalidArgument when nothing matched.
    for (auto it = fds_.begin(); it != fds_.end();) {
        if (it->first == handler) {
            it->first->release();
            it = fds_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? abi::kResultOk : abi::kInvalidArgument;
}

void HostApplication::fire_fd(int fd) {
    // The loop runs over a copy, so a handler may register or unregister during its callback
    // without invalidating the iteration.
    const std::vector<std::pair<abi::IEventHandler*, int>> fds = fds_;
    for (const auto& [handler, watched] : fds) {
        if (watched == fd) {
            handler->onFDIsSet(fd);
        }
    }
}

abi::tresult HostApplication::registerTimer(abi::ITimerHandler* handler, std::uint64_t) {
    if (handler == nullptr) {
        return abi::kInvalidArgument;
    }
    handler->addRef();
    timers_.push_back(handler);
    return abi::kResultOk;
}

abi::tresult HostApplication::unregisterTimer(abi::ITimerHandler* handler) {
    // Each call removes only the first matching registration, so a timer registered twice needs
    // two unregister calls.
    const auto found = std::find(timers_.begin(), timers_.end(), handler);
    if (found == timers_.end()) {
        return abi::kInvalidArgument;
    }
    (*found)->release();
    timers_.erase(found);
    return abi::kResultOk;
}

void HostApplication::fire_timers() {
    // Like fire_fd, this iterates a copy so timer callbacks may change timers_.
    const std::vector<abi::ITimerHandler*> timers = timers_;
    for (abi::ITimerHandler* timer : timers) {
        timer->onTimer();
    }
}

// Releases the references still held for any timers and fd handlers that were never unregistered.
HostApplication::~HostApplication() {
    for (abi::ITimerHandler* timer : timers_) {
        timer->release();
    }
    for (const auto& [handler, fd] : fds_) {
        handler->release();
    }
}

abi::tresult ComponentHandler::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IComponentHandler>{});
}

// Compares against the thread id captured when the handler was constructed.
bool ComponentHandler::on_main_thread() {
    if (std::this_thread::get_id() == main_thread_) {
        return true;
    }
    ++calls_off_main_thread;
    return false;
}

abi::tresult ComponentHandler::beginEdit(abi::ParamID) {
    // A call from another thread returns kResultFalse and records nothing.
    return on_main_thread() ? abi::kResultOk : abi::kResultFalse;
}

abi::tresult ComponentHandler::performEdit(abi::ParamID id, abi::ParamValue normalized) {
    if (!on_main_thread()) {
        return abi::kResultFalse;
    }
    edits.emplace_back(id, normalized);
    return abi::kResultOk;
}

abi::tresult ComponentHandler::endEdit(abi::ParamID) {
    return on_main_thread() ? abi::kResultOk : abi::kResultFalse;
}

abi::tresult ComponentHandler::restartComponent(std::int32_t flags) {
    if (!on_main_thread()) {
        return abi::kResultFalse;
    }
    restarts.push_back(flags);
    return abi::kResultOk;
}

} // namespace platform::host::vst3::host_side
