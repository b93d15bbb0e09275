#pragma once

// The editor object behind `platform::host::Editor` on X11. It lives as long
// as the plug-in instance and keeps what outlives a window: the shared window
// state (logical size and host scale), the refresh flag, the clipboard and the
// recipe of the program to run. Its window lives from the host's parent
// handle (`open`) to `close`; showing it asks the host's run loop for the
// window connection's file descriptor and a timer of about 60 Hz, hiding gives
// both back. Each pass drains the window's events, takes the refresh flag and
// posts the toolkit's refresh event when it was raised, and paints when the
// program asks for it, so an idle window paints nothing.
//
// Sizes: the window is the logical size times the host's scale (kept within
// the settings' range). A resizable editor keeps the base size's proportions
// and grows its logical size by the settings' fit rule: the content scale.
// Whatever size and scale the host sets, the program lays out at the base
// size and the window draws it magnified by the host's scale times the
// content scale: a host-sized editor is the base layout at the scale of its
// size, never the base layout spread over a larger window. The window state
// keeps the size at host scale 1 (base size times content scale).

#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "platform/gui_toolkit/x11/editor_window.hpp"
#include "platform/gui_toolkit/x11/x11_clipboard.hpp"
#include "platform/host_adapter/editor.hpp"
#include "platform/host_adapter/editor_refresh_flag.hpp"
#include "platform/host_adapter/editor_window_state.hpp"

#include <functional>
#include <memory>

namespace platform::gui::x11 {

struct EditorWindowSettings {
    Size base_size{900.0f, 580.0f}; // logical pixels at content scale 1
    float min_host_scale = 1.0f;
    float max_host_scale = 1.75f;
    // The content scale for an available logical size; the editor is not
    // resizable without one.
    std::function<float(Size available)> fit_scale;
    Colour background = BLACK;
};

class EditorAdapter final : public host::Editor {
public:
    static constexpr std::uint32_t kTimerPeriodMs = 16;

    EditorAdapter(EditorWindowSettings settings,
                  std::shared_ptr<host::EditorWindowState> window_state,
                  std::shared_ptr<host::EditorRefreshFlag> refresh_flag,
                  EditorProgramFactory factory);
    ~EditorAdapter() override;
    EditorAdapter(const EditorAdapter&) = delete;
    EditorAdapter& operator=(const EditorAdapter&) = delete;

    void use_run_loop(host::EditorRunLoop* run_loop) override;

    host::PixelSize size() const override;
    bool set_scale(double scale) override;
    bool can_resize() const override { return static_cast<bool>(settings_.fit_scale); }
    host::PixelSize adjust_size(host::PixelSize wanted) const override;
    bool set_size(host::PixelSize wanted) override;

    bool open(std::uint64_t parent, host::EditorContext& context) override;
    bool show() override;
    void hide() override;
    void close() override;
    bool is_open() const override { return window_ != nullptr; }

    void on_fd_ready(int fd) override;
    void on_timer() override;
    void notify_parameters_changed() override { refresh_flag_->raise(); }

    X11Clipboard& clipboard() { return clipboard_; }
    // The open window, or null.
    EditorWindow* window() { return window_.get(); }
    float host_scale() const { return host_scale_; }
    // Device pixels per pixel of the program's layout.
    float window_scale() const { return host_scale_ * content_scale_; }

private:
    void store_size();
    void run_pass(PassCause cause);
    void watch_clipboard(int fd);

    EditorWindowSettings settings_;
    std::shared_ptr<host::EditorWindowState> window_state_;
    std::shared_ptr<host::EditorRefreshFlag> refresh_flag_;
    EditorProgramFactory factory_;
    host::EditorRunLoop* run_loop_ = nullptr;

    float host_scale_ = 1.0f;
    float content_scale_ = 1.0f; // logical size = base size x content scale

    // Declared before the window: the program holds a reference to it.
    X11Clipboard clipboard_;
    bool clipboard_watched_ = false;
    std::unique_ptr<EditorWindow> window_;
    bool shown_ = false;
    bool window_fd_watched_ = false;
    bool timer_running_ = false;
};

} // namespace platform::gui::x11
