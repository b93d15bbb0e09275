#pragma once

// The host side of an instance's context: IHostApplication and, when asked
// for, a Linux run loop whose timers and file descriptors the test host fires
// by hand; and the component handler that records what the plug-in tells the
// host.

#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace platform::host::vst3::host_side {

class HostApplication final : public RefCountedObject<abi::IHostApplication, abi::IRunLoop> {
public:
    explicit HostApplication(bool offers_run_loop) : offers_run_loop_(offers_run_loop) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    abi::tresult getName(abi::TChar* name) override;
    abi::tresult createInstance(abi::char8* class_id, abi::char8* interface_id,
                                void** object) override;

    abi::tresult registerEventHandler(abi::IEventHandler* handler, int fd) override;
    abi::tresult unregisterEventHandler(abi::IEventHandler* handler) override;
    abi::tresult registerTimer(abi::ITimerHandler* handler, std::uint64_t interval_ms) override;
    abi::tresult unregisterTimer(abi::ITimerHandler* handler) override;

    // The object as the context handed to initialize.
    abi::FUnknown* context() { return static_cast<abi::IHostApplication*>(this); }

    // Calls every registered timer once, as the host's main loop would.
    void fire_timers();
    std::size_t timer_count() const { return timers_.size(); }
    // Calls the handlers registered for `fd`, as if it were readable.
    void fire_fd(int fd);
    std::size_t fd_count() const { return fds_.size(); }

    ~HostApplication() override;

private:
    bool offers_run_loop_;
    std::vector<abi::ITimerHandler*> timers_;              // each holds one reference
    std::vector<std::pair<abi::IEventHandler*, int>> fds_; // each holds one reference
};

// Every call is a main-thread call: one from any other thread than the one
// that made the handler is counted and otherwise ignored.
class ComponentHandler final : public RefCountedObject<abi::IComponentHandler> {
public:
    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    abi::tresult beginEdit(abi::ParamID id) override;
    abi::tresult performEdit(abi::ParamID id, abi::ParamValue normalized) override;
    abi::tresult endEdit(abi::ParamID id) override;
    abi::tresult restartComponent(std::int32_t flags) override;

    std::vector<std::int32_t> restarts;
    std::vector<std::pair<abi::ParamID, abi::ParamValue>> edits;
    std::atomic<int> calls_off_main_thread{0};

private:
    bool on_main_thread();

    const std::thread::id main_thread_ = std::this_thread::get_id();
};

} // namespace platform::host::vst3::host_side
