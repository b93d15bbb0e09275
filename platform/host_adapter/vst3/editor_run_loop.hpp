#pragma once

// The host's run loop as a VST3 host on Linux offers it: Linux::IRunLoop,
// found on the view's frame (or on the host's context). The component keeps
// one of these for its whole life, so the editor's clipboard stays answered
// after the view is gone; each watched descriptor and the timer have a
// handler object of their own, which the host holds a reference to and which
// goes quiet when unregistered, whatever the host does with it after.

#include "platform/host_adapter/editor.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"

#include <optional>
#include <vector>

namespace platform::host::vst3 {

class FdHandler;
class EditorTimerHandler;

class Vst3RunLoop final : public EditorRunLoop {
public:
    Vst3RunLoop() = default;
    Vst3RunLoop(const Vst3RunLoop&) = delete;
    Vst3RunLoop& operator=(const Vst3RunLoop&) = delete;
    ~Vst3RunLoop() override;

    // The editor the host's calls go to (null: nowhere).
    void set_editor(Editor* editor) { editor_ = editor; }
    // Main thread: the host's run loop, from a view's frame or the host's
    // context; what is registered moves over to a different one. Null gives
    // everything back.
    void use_host_loop(abi::IRunLoop* loop);
    bool has_host_loop() const { return static_cast<bool>(loop_); }

    bool watch_fd(int fd) override;
    void unwatch_fd(int fd) override;
    bool start_timer(std::uint32_t period_ms) override;
    void stop_timer() override;

private:
    struct Watch {
        int fd = -1;
        FdHandler* handler = nullptr; // one reference, ours
    };

    bool register_watch(Watch& watch);
    void unregister_all();

    Editor* editor_ = nullptr;
    RefPtr<abi::IRunLoop> loop_;
    std::vector<Watch> watches_;
    EditorTimerHandler* timer_ = nullptr; // one reference, ours
    std::optional<std::uint32_t> timer_period_ms_;
};

} // namespace platform::host::vst3
