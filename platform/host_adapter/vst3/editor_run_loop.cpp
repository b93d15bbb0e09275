#include "platform/host_adapter/vst3/editor_run_loop.hpp"

#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <algorithm>

namespace platform::host::vst3 {

class FdHandler final : public RefCountedObject<abi::IEventHandler> {
public:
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
    void detach() { editor_ = nullptr; }

private:
    Editor** editor_;
};

Vst3RunLoop::~Vst3RunLoop() {
    stop_timer();
    for (Watch& watch : watches_) {
        if (loop_) {
            loop_->unregisterEventHandler(watch.handler);
        }
        watch.handler->detach();
        watch.handler->release();
    }
    watches_.clear();
}

void Vst3RunLoop::use_host_loop(abi::IRunLoop* loop) {
    if (loop == loop_.get()) {
        return;
    }
    unregister_all();
    if (loop != nullptr) {
        loop->addRef();
    }
    loop_ = RefPtr<abi::IRunLoop>::adopt(loop);
    if (!loop_) {
        return;
    }
    for (Watch& watch : watches_) {
        register_watch(watch);
    }
    if (timer_period_ms_) {
        const std::uint32_t period = *timer_period_ms_;
        timer_period_ms_.reset();
        start_timer(period);
    }
}

void Vst3RunLoop::unregister_all() {
    if (!loop_) {
        return;
    }
    for (Watch& watch : watches_) {
        loop_->unregisterEventHandler(watch.handler);
    }
    if (timer_ != nullptr) {
        loop_->unregisterTimer(timer_);
        timer_->detach();
        timer_->release();
        timer_ = nullptr;
    }
}

bool Vst3RunLoop::register_watch(Watch& watch) {
    return loop_ && loop_->registerEventHandler(watch.handler, watch.fd) == abi::kResultOk;
}

bool Vst3RunLoop::watch_fd(int fd) {
    if (fd < 0 ||
        std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; })) {
        return false;
    }
    Watch watch{fd, new FdHandler(editor_)};
    if (!register_watch(watch)) {
        watch.handler->detach();
        watch.handler->release();
        return false;
    }
    watches_.push_back(watch);
    return true;
}

void Vst3RunLoop::unwatch_fd(int fd) {
    const auto found =
        std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; });
    if (found == watches_.end()) {
        return;
    }
    if (loop_) {
        loop_->unregisterEventHandler(found->handler);
    }
    found->handler->detach();
    found->handler->release();
    watches_.erase(found);
}

bool Vst3RunLoop::start_timer(std::uint32_t period_ms) {
    if (timer_ != nullptr || !loop_) {
        return false;
    }
    timer_ = new EditorTimerHandler(editor_);
    if (loop_->registerTimer(timer_, period_ms) != abi::kResultOk) {
        timer_->detach();
        timer_->release();
        timer_ = nullptr;
        return false;
    }
    timer_period_ms_ = period_ms;
    return true;
}

void Vst3RunLoop::stop_timer() {
    timer_period_ms_.reset();
    if (timer_ == nullptr) {
        return;
    }
    if (loop_) {
        loop_->unregisterTimer(timer_);
    }
    timer_->detach();
    timer_->release();
    timer_ = nullptr;
}

} // namespace platform::host::vst3
