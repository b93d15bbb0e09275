/*
 * Connects the host's editor calls to an X11 `EditorWindow`. The pixel size is the base size times
 * the content scale (chosen by `fit_scale`) times the clamped host scale. `open` creates the
 * window, `show` maps it and asks the lent run loop for a descriptor watch and a timer, and `hide`
 * and `close` undo those steps. Passes run on window-descriptor readiness or timer ticks, and the
 * clipboard's own connection is serviced from the same callbacks.
 */
#include "platform/gui_toolkit/x11/editor_adapter.hpp"

#include "platform/host_adapter/logger.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::gui::x11 {
namespace {

constexpr std::string_view kLogTarget = "platform::gui::x11";

// Rounds to the nearest whole pixel with a minimum of 1, so 0.3 gives 1 and 399.5 gives 400.
std::uint32_t whole_pixels(double v) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(v)));
}

} // namespace

EditorAdapter::EditorAdapter(EditorWindowSettings settings,
                             std::shared_ptr<host::EditorWindowState> window_state,
                             std::shared_ptr<host::EditorRefreshFlag> refresh_flag,
                             EditorProgramFactory factory)
    : settings_(std::move(settings)), window_state_(std::move(window_state)),
      refresh_flag_(std::move(refresh_flag)), factory_(std::move(factory)),
      clipboard_([this](int fd) { watch_clipboard(fd); }) {
    // The host scale is clamped to the settings' range. The content scale is fitted to the stored
    // window size, and a non-finite or non-positive fit gives 1.
    host_scale_ = std::min(std::max(window_state_->scale_factor(), settings_.min_host_scale),
                           settings_.max_host_scale);
    if (settings_.fit_scale) {
        const float fit = settings_.fit_scale({static_cast<float>(window_state_->width()),
                                               static_cast<float>(window_state_->height())});
        content_scale_ = std::isfinite(fit) && fit > 0.0f ? fit : 1.0f;
    }
    // The stored size excludes the host scale, which is stored alongside it.
    store_size();
}

EditorAdapter::~EditorAdapter() {
    // Dropping the run loop first removes the watches and the timer while the loop is still known,
    // and closes the window.
    use_run_loop(nullptr);
    close();
}

void EditorAdapter::use_run_loop(host::EditorRunLoop* run_loop) {
    if (run_loop == run_loop_) {
        return;
    }
    // The window's descriptor watch and timer belong to the old loop, so the window closes before
    // the loop changes.
    close();
    if (run_loop_ != nullptr && clipboard_watched_) {
        run_loop_->unwatch_fd(clipboard_.fd());
    }
    clipboard_watched_ = false;
    run_loop_ = run_loop;
    // A clipboard connection that is already open is watched again on the new loop.
    if (clipboard_.fd() >= 0) {
        watch_clipboard(clipboard_.fd());
    }
}

void EditorAdapter::watch_clipboard(int fd) {
    // The clipboard may have to answer other programs long after the window
    // closed: its connection stays watched while the run loop is lent.
    clipboard_watched_ = run_loop_ != nullptr && run_loop_->watch_fd(fd);
}

host::PixelSize EditorAdapter::size() const {
    // For example, a base of 800×600 with content scale 1.25 and host scale 2 gives 2000×1500.
    return {whole_pixels(double(settings_.base_size.width) * content_scale_ * host_scale_),
            whole_pixels(double(settings_.base_size.height) * content_scale_ * host_scale_)};
}

void EditorAdapter::store_size() {
    // The same example stores 1000×750 with scale 2.
    window_state_->store_window_size(
        whole_pixels(double(settings_.base_size.width) * content_scale_),
        whole_pixels(double(settings_.base_size.height) * content_scale_), host_scale_);
}

bool EditorAdapter::set_scale(double scale) {
    if (!std::isfinite(scale) || scale <= 0.0) {
        return false;
    }
    host_scale_ = std::min(std::max(static_cast<float>(scale), settings_.min_host_scale),
                           settings_.max_host_scale);
    store_size();
    if (window_) {
        // A live window is resized at once to the new physical size and scale.
        window_->resize(size(), window_scale(), Clock::now());
    }
    return true;
}

host::PixelSize EditorAdapter::adjust_size(host::PixelSize wanted) const {
    // Without a fit function the size is fixed, so every request is answered with the current
    // size.
    if (!settings_.fit_scale) {
        return size();
    }
    // The requested size is divided by the host scale before fitting; for example, 1600×1200 at
    // host scale 2 asks for a fit to 800×600.
    const float fit = settings_.fit_scale({static_cast<float>(wanted.width) / host_scale_,
                                           static_cast<float>(wanted.height) / host_scale_});
    const double content = std::isfinite(fit) && fit > 0.0f ? fit : 1.0;
    return {whole_pixels(double(settings_.base_size.width) * content * host_scale_),
            whole_pixels(double(settings_.base_size.height) * content * host_scale_)};
}

bool EditorAdapter::set_size(host::PixelSize wanted) {
    if (!settings_.fit_scale) {
        // Without a fit function, only the exact current size is accepted.
        return wanted == size();
    }
    const float fit = settings_.fit_scale({static_cast<float>(wanted.width) / host_scale_,
                                           static_cast<float>(wanted.height) / host_scale_});
    content_scale_ = std::isfinite(fit) && fit > 0.0f ? fit : 1.0f;
    store_size();
    if (window_) {
        window_->resize(size(), window_scale(), Clock::now());
    }
    return true;
}

bool EditorAdapter::open(std::uint64_t parent, host::EditorContext& context) {
    // Any earlier window is hidden and destroyed before a new one opens.
    close();
    if (parent == 0) {
        return false;
    }
    std::string error;
    window_ = EditorWindow::open({parent, size(), window_scale(), settings_.background}, factory_,
                                 context, *window_state_, clipboard_, error);
    if (!window_) {
        host::log(host::LogLevel::Error, kLogTarget, "the editor window did not open: " + error);
        return false;
    }
    // The program's first pass reads everything fresh.
    refresh_flag_->raise();
    return true;
}

bool EditorAdapter::show() {
    if (!window_) {
        return false;
    }
    window_->map();
    // The descriptor watch and the timer are registered only on the first show after being hidden,
    // so repeated shows register nothing twice.
    if (!shown_ && run_loop_ != nullptr) {
        window_fd_watched_ = run_loop_->watch_fd(window_->fd());
        timer_running_ = run_loop_->start_timer(kTimerPeriodMs);
    }
    shown_ = true;
    // The first pass runs at once instead of waiting for a tick.
    run_pass(PassCause::TimerUnwatched);
    if (!timer_running_) {
        host::log(host::LogLevel::Warn, kLogTarget,
                  "the host's run loop gave the editor no timer: it will not redraw");
    }
    // `show` succeeds if either a timer or a descriptor watch will drive later passes.
    return timer_running_ || window_fd_watched_;
}

void EditorAdapter::hide() {
    if (run_loop_ != nullptr) {
        // Only what was actually registered is released.
        if (window_fd_watched_ && window_) {
            run_loop_->unwatch_fd(window_->fd());
        }
        if (timer_running_) {
            run_loop_->stop_timer();
        }
    }
    window_fd_watched_ = false;
    timer_running_ = false;
    if (window_ && shown_) {
        window_->unmap();
    }
    shown_ = false;
}

void EditorAdapter::close() {
    hide();
    window_.reset();
}

void EditorAdapter::run_pass(PassCause cause) {
    if (window_ && shown_) {
        // Passes run only while a window exists and is shown.
        window_->pass(refresh_flag_->take(), cause, Clock::now());
    }
}

void EditorAdapter::on_fd_ready(int fd) {
    // One descriptor can belong to the window or to the clipboard, so both are checked.
    if (window_ && fd == window_->fd()) {
        run_pass(PassCause::WindowEvents);
    }
    if (fd == clipboard_.fd()) {
        clipboard_.service(true);
    }
}

void EditorAdapter::on_timer() {
    // The cause tells the pass whether the window's descriptor is watched as well as the timer.
    run_pass(window_fd_watched_ ? PassCause::Timer : PassCause::TimerUnwatched);
    // Passes true when the clipboard's descriptor is unwatched, just as `on_fd_ready` does when it
    // is ready, so an unwatched clipboard is serviced on every tick.
    clipboard_.service(!clipboard_watched_);
}

} // namespace platform::gui::x11
