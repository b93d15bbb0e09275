#pragma once

// A host's window for tests and the test hosts: a top-level X11 window on a
// connection of its own, into which an editor embeds its window, and the
// picture of what the screen shows in it.

#include "platform/gui_toolkit/software/pixel_image.hpp"
#include "platform/gui_toolkit/x11/display_connection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::gui {

class ParentWindow {
public:
    // Null with `error` set when there is no display to open one on.
    static std::unique_ptr<ParentWindow> open(int width, int height, std::string& error);
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    std::uint64_t id() const { return window_; }
    x11::XDisplay* display() const { return connection_->display(); }

    // What the screen shows in the window's top-left `width` x `height`
    // pixels, children included, as opaque ARGB.
    std::optional<PixelImage> screenshot(int width, int height) const;
    // The window's children, as the server knows them.
    int child_count() const;
    // The window's position on the screen.
    std::pair<int, int> screen_position() const;
    // Moves the pointer to the screen's bottom-right corner, so that nothing
    // in the window shows a hover when it is pictured.
    void park_pointer() const;
    // Moves the pointer to a point of the window (its own pixels).
    void move_pointer_to(int x, int y) const;

private:
    explicit ParentWindow(std::unique_ptr<x11::DisplayConnection> connection)
        : connection_(std::move(connection)) {}

    std::unique_ptr<x11::DisplayConnection> connection_;
    x11::XWindow window_ = 0;
};

} // namespace platform::gui
