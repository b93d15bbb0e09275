/*
 * Gives a callback a repeating main-thread tick by asking the host context for its IRunLoop and
 * registering a TimerHandler that wraps the callback. stop unregisters the handler, detaches it so
 * later host calls do nothing, then releases both the handler and the loop reference. start always
 * calls stop first, so at most one timer is registered per HostTimer.
 */
#include "platform/host_adapter/vst3/host_timer.hpp"

#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <utility>

namespace platform::host::vst3 {

class TimerHandler final : public RefCountedObject<abi::ITimerHandler> {
public:
    explicit TimerHandler(std::function<void()> tick) : tick_(std::move(tick)) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::ITimerHandler>{});
    }

    void onTimer() override {
        if (tick_) {
            tick_();
        }
    }

    void detach() { tick_ = nullptr; }

private:
    std::function<void()> tick_;
};

// The loop comes back from queryInterface with a reference that this object holds until stop or a
// failed registration.
bool HostTimer::start(abi::FUnknown* host_context, std::uint64_t interval_ms,
                      std::function<void()> tick) {
    stop();
    if (host_context == nullptr) {
        return false;
    }
    void* found = nullptr;
    if (host_context->queryInterface(abi::IRunLoop::iid.tuid(), &found) != abi::kResultOk ||
        found == nullptr) {
        return false;
    }
    run_loop_ = static_cast<abi::IRunLoop*>(found);
    handler_ = new TimerHandler(std::move(tick));
    // On refusal everything is undone, so running() stays false and a later start begins clean.
    if (run_loop_->registerTimer(handler_, interval_ms) != abi::kResultOk) {
        handler_->detach();
        handler_->release();
        handler_ = nullptr;
        run_loop_->release();
        run_loop_ = nullptr;
        return false;
    }
    return true;
}

// Unregisters before detaching. A second call finds both pointers null and does nothing.
void HostTimer::stop() {
    if (handler_ != nullptr) {
        run_loop_->unregisterTimer(handler_);
        handler_->detach();
        handler_->release();
        handler_ = nullptr;
    }
    if (run_loop_ != nullptr) {
        run_loop_->release();
        run_loop_ = nullptr;
    }
}

} // namespace platform::host::vst3
