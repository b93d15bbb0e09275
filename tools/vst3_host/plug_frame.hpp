#pragma once

// The host's frame around an editor view, as a Linux VST3 host gives it: it
// resizes the view when the view asks, and offers the host's run loop
// (Linux::IRunLoop), served by the test host's own poll loop on the main
// thread.

#include "platform/gui_toolkit/testing/poll_loop.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace tools::vst3_host {

namespace abi = platform::host::vst3::abi;

class PlugFrame final
    : public platform::host::vst3::RefCountedObject<abi::IPlugFrame, abi::IRunLoop> {
public:
    explicit PlugFrame(platform::gui::PollLoop& loop) : loop_(loop) {}
    ~PlugFrame() override;

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;

    abi::tresult resizeView(abi::IPlugView* view, abi::ViewRect* new_size) override;

    abi::tresult registerEventHandler(abi::IEventHandler* handler, int fd) override;
    abi::tresult unregisterEventHandler(abi::IEventHandler* handler) override;
    abi::tresult registerTimer(abi::ITimerHandler* handler, std::uint64_t interval_ms) override;
    abi::tresult unregisterTimer(abi::ITimerHandler* handler) override;

    std::size_t handler_count() const { return handlers_.size(); }
    std::size_t timer_count() const { return timers_.size(); }
    const std::vector<abi::ViewRect>& resizes() const { return resizes_; }

private:
    platform::gui::PollLoop& loop_;
    std::vector<std::pair<abi::IEventHandler*, int>> handlers_; // one reference each
    std::vector<std::pair<abi::ITimerHandler*, std::uint64_t>> timers_;
    std::vector<abi::ViewRect> resizes_;
};

} // namespace tools::vst3_host
