#pragma once

// An editor object for the adapters' tests: it opens no window, records what
// the adapter asked of it, and uses the run loop as a real one would (a timer
// and one file descriptor while shown).

#include "platform/host_adapter/editor.hpp"

#include <vector>

namespace platform::host::testing {

struct TestingEditor final : Editor {
    static constexpr int kFd = 7;

    EditorRunLoop* run_loop = nullptr;
    std::uint64_t parent = 0;
    EditorContext* context = nullptr;
    bool open_now = false;
    bool shown = false;
    int timers = 0;
    std::vector<int> ready_fds;
    int notices = 0;
    double scale = 1.0;

    void use_run_loop(EditorRunLoop* loop) override {
        close();
        run_loop = loop;
    }
    PixelSize size() const override {
        return {static_cast<std::uint32_t>(900 * scale), static_cast<std::uint32_t>(580 * scale)};
    }
    bool set_scale(double s) override {
        if (!(s > 0.0)) {
            return false;
        }
        scale = s;
        return true;
    }
    bool can_resize() const override { return true; }
    // Below the base width the size stays; above it, one larger step.
    PixelSize adjust_size(PixelSize wanted) const override {
        return wanted.width < 900 ? size() : PixelSize{1350, 870};
    }
    bool set_size(PixelSize) override { return true; }
    bool open(std::uint64_t window, EditorContext& c) override {
        parent = window;
        context = &c;
        open_now = true;
        return true;
    }
    bool show() override {
        shown = open_now && run_loop != nullptr && run_loop->start_timer(16);
        return shown && run_loop->watch_fd(kFd);
    }
    void hide() override {
        if (shown) {
            run_loop->stop_timer();
            run_loop->unwatch_fd(kFd);
        }
        shown = false;
    }
    void close() override {
        hide();
        open_now = false;
    }
    bool is_open() const override { return open_now; }
    void on_fd_ready(int fd) override { ready_fds.push_back(fd); }
    void on_timer() override { ++timers; }
    void notify_parameters_changed() override { ++notices; }
};

} // namespace platform::host::testing
