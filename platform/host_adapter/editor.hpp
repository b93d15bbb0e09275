#pragma once

// The editor as the host adapters drive it. The plug-in hands the adapter an
// editor object, which lives as long as the instance; its window exists only
// while the host shows the editor. Everything here runs on the host's main
// thread, except `notify_parameters_changed`, which any thread may call.
//
// Sizes are the window system's pixels (X11: device pixels): the editor's
// logical size times the host's scale.

#include "platform/host_adapter/editor_context.hpp"

#include <cstdint>

namespace platform::host {

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The host's main-thread run loop as an adapter lends it to the editor (CLAP's
// timer and file-descriptor support, VST3's Linux run loop). The adapter calls
// `Editor::on_fd_ready` and `Editor::on_timer` back on the main thread.
class EditorRunLoop {
public:
    virtual ~EditorRunLoop() = default;

    // Watches `fd` for reading; false when the host refused.
    virtual bool watch_fd(int fd) = 0;
    virtual void unwatch_fd(int fd) = 0;
    // One repeating timer of about `period_ms`; false when the host refused.
    virtual bool start_timer(std::uint32_t period_ms) = 0;
    virtual void stop_timer() = 0;
};

class Editor {
public:
    virtual ~Editor() = default;

    // The adapter lends its run loop for as long as it has one; it takes it
    // back (null) before the run loop goes, which also closes the window.
    virtual void use_run_loop(EditorRunLoop* run_loop) = 0;

    virtual PixelSize size() const = 0;
    // The host's scale; false for a value that is not a finite positive number.
    virtual bool set_scale(double scale) = 0;
    virtual bool can_resize() const = 0;
    // The nearest size the editor takes for `wanted`.
    virtual PixelSize adjust_size(PixelSize wanted) const = 0;
    // Takes the nearest size; an open window follows.
    virtual bool set_size(PixelSize wanted) = 0;

    // Makes the window, as a child of the host's X11 window `parent`, running
    // the editor program with `context`, which must outlive the window. The
    // window is not shown yet. False when no window could be made.
    virtual bool open(std::uint64_t parent, EditorContext& context) = 0;
    // Shows the window and asks the run loop for its calls; false when the
    // window is not open or the host's run loop refused.
    virtual bool show() = 0;
    // Hides the window and gives up the run loop's calls.
    virtual void hide() = 0;
    // Hides and destroys the window; the editor object stays.
    virtual void close() = 0;
    virtual bool is_open() const = 0;

    // Run loop callbacks.
    virtual void on_fd_ready(int fd) = 0;
    virtual void on_timer() = 0;

    // The host changed parameters outside a block: the window redraws on its
    // next pass. Any thread.
    virtual void notify_parameters_changed() = 0;
};

} // namespace platform::host
