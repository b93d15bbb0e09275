// The gui extension of an instance: the editor embedded in the host's X11
// window. Floating windows are answered no. Every host argument is checked
// before it is used, and calls out of order (a parent before create, a show
// before a parent) are refused.
//
// Whether there is an editor is answered from what the plug-in can do, not
// from what this host offers: hosts decide that once, while scanning, with a
// host that offers no extensions at all. The host's timer support, which the
// editor runs on, is checked when an editor is created: without it, create
// fails.

#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "platform/host_adapter/logger.hpp"

#include <cstring>
#include <numeric>

namespace platform::host::clap {

namespace {

constexpr std::string_view kLogTarget = "platform::host::clap";

} // namespace

bool PluginInstance::gui_is_api_supported(const char* api, bool is_floating) const {
    return editor_ != nullptr && api != nullptr && std::strcmp(api, abi::kWindowApiX11) == 0 &&
           !is_floating;
}

bool PluginInstance::gui_create(const char* api, bool is_floating) {
    if (gui_created_ || !gui_is_api_supported(api, is_floating)) {
        return false;
    }
    if (!run_loop_.can_run_editor()) {
        log(LogLevel::Warn, kLogTarget,
            "the host offers no timer support, which the editor runs on: no editor");
        return false;
    }
    gui_created_ = true;
    return true;
}

void PluginInstance::gui_destroy() {
    if (gui_created_) {
        editor_->close();
        gui_created_ = false;
    }
}

bool PluginInstance::gui_set_scale(double scale) {
    return gui_created_ && editor_->set_scale(scale);
}

bool PluginInstance::gui_get_size(std::uint32_t* width, std::uint32_t* height) const {
    if (!gui_created_ || width == nullptr || height == nullptr) {
        return false;
    }
    const PixelSize size = editor_->size();
    *width = size.width;
    *height = size.height;
    return true;
}

bool PluginInstance::gui_can_resize() const {
    return gui_created_ && editor_->can_resize();
}

bool PluginInstance::gui_get_resize_hints(abi::GuiResizeHints* hints) const {
    if (!gui_created_ || hints == nullptr) {
        return false;
    }
    const bool resizable = editor_->can_resize();
    // The smallest size holds the editor's proportions exactly.
    const PixelSize smallest = editor_->adjust_size({0, 0});
    const std::uint32_t divisor = std::gcd(smallest.width, smallest.height);
    *hints = {};
    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = resizable && divisor > 0;
    hints->aspect_ratio_width = divisor > 0 ? smallest.width / divisor : 0;
    hints->aspect_ratio_height = divisor > 0 ? smallest.height / divisor : 0;
    return true;
}

bool PluginInstance::gui_adjust_size(std::uint32_t* width, std::uint32_t* height) const {
    if (!gui_created_ || width == nullptr || height == nullptr) {
        return false;
    }
    const PixelSize adjusted = editor_->adjust_size({*width, *height});
    *width = adjusted.width;
    *height = adjusted.height;
    return true;
}

bool PluginInstance::gui_set_size(std::uint32_t width, std::uint32_t height) {
    return gui_created_ && editor_->set_size({width, height});
}

bool PluginInstance::gui_set_parent(const abi::Window* window) {
    if (!gui_created_ || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, abi::kWindowApiX11) != 0 || window->x11 == 0) {
        return false;
    }
    return editor_->open(window->x11, editor_context_);
}

bool PluginInstance::gui_show() {
    return gui_created_ && editor_->show();
}

bool PluginInstance::gui_hide() {
    if (!gui_created_) {
        return false;
    }
    editor_->hide();
    return true;
}

void PluginInstance::on_timer(abi::Id timer_id) {
    if (editor_ && run_loop_.is_editor_timer(timer_id)) {
        // The gestures of a preset load that did not fit move on with the
        // editor's ticks as the host drains the queue.
        if (editor_context_.has_waiting()) {
            editor_context_.move_waiting();
            if (host_params_ != nullptr && host_params_->request_flush != nullptr) {
                host_params_->request_flush(host_);
            }
        }
        editor_->on_timer();
    }
}

void PluginInstance::on_fd(int fd, std::uint32_t /*flags*/) {
    if (editor_) {
        editor_->on_fd_ready(fd);
    }
}

} // namespace platform::host::clap
