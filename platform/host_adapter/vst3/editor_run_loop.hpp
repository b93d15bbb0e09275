#pragma once

// The host's run loop as a VST3 host on Linux offers it: Linux::IRunLoop,
// found on the host's context (for as long as the instance is initialized)
// and on the frame of an attached view (for as long as the view sits in it).
// The frame's loop is used while there is one, the context's otherwise, so
// the editor's clipboard stays answered after the view is gone.
//
// A host may destroy its frame as soon as the view is removed from it,
// whatever reference the plug-in still holds: the frame's loop is given back
// before then (removed, setFrame, the view's release), and nothing here
// touches it after. Each watched descriptor and the timer have a handler
// object of their own for each loop they are registered with; a handler
// goes quiet when it is unregistered, whatever the host does with it after.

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
    // Main thread: the context's run loop from initialize; null at terminate.
    void use_context_loop(abi::IRunLoop* loop);
    // Main thread: the run loop of the frame an attached view sits in; null
    // when the view leaves it. What is registered moves over at once.
    void use_frame_loop(abi::IRunLoop* loop);
    bool has_host_loop() const { return current() != nullptr; }

    bool watch_fd(int fd) override;
    void unwatch_fd(int fd) override;
    bool start_timer(std::uint32_t period_ms) override;
    void stop_timer() override;

private:
    struct Watch {
        int fd = -1;
        FdHandler* handler = nullptr; // one reference, ours; null while no loop took it
    };

    abi::IRunLoop* current() const { return frame_loop_ ? frame_loop_.get() : context_loop_.get(); }
    void replace(RefPtr<abi::IRunLoop>& slot, abi::IRunLoop* loop);
    void unregister_all(abi::IRunLoop* loop);
    void register_all(abi::IRunLoop* loop);
    FdHandler* register_fd(abi::IRunLoop* loop, int fd);
    EditorTimerHandler* register_timer(abi::IRunLoop* loop, std::uint32_t period_ms);

    Editor* editor_ = nullptr;
    RefPtr<abi::IRunLoop> context_loop_;
    RefPtr<abi::IRunLoop> frame_loop_;
    std::vector<Watch> watches_;
    EditorTimerHandler* timer_ = nullptr; // one reference, ours
    std::optional<std::uint32_t> timer_period_ms_;
};

} // namespace platform::host::vst3
