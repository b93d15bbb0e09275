/*
 * `open` gets a display connection of its own, creates a borderless override-redirect window at
 * (20, 20) on the root, and blocks until the server reports it mapped. The other methods read or
 * move things over that same connection, syncing where they need the server to have finished
 * earlier requests, several of them under an `x11::ErrorTrap`. The window is destroyed with its
 * owner.
 */
#include "platform/gui_toolkit/testing/parent_window.hpp"

#include "platform/gui_toolkit/x11/error_trap.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

namespace platform::gui {

std::unique_ptr<ParentWindow> ParentWindow::open(int width, int height, std::string& error) {
    std::unique_ptr<x11::DisplayConnection> connection = x11::DisplayConnection::open(error);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<ParentWindow> self(new ParentWindow(std::move(connection)));
    Display* display = self->display();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x404040;
    attributes.event_mask = StructureNotifyMask;
    // Placed by itself: no window manager runs under a virtual display.
    attributes.override_redirect = True;
    self->window_ =
        XCreateWindow(display, DefaultRootWindow(display), 20, 20, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    XMapRaised(display, self->window_);
    XEvent event;
    do {
        // `XWindowEvent` blocks for an event of this window and mask; other structure events are
        // skipped until MapNotify, so the window is on screen when `open` returns.
        XWindowEvent(display, self->window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    return self;
}

ParentWindow::~ParentWindow() {
    x11::ErrorTrap trap;
    XDestroyWindow(display(), window_);
    XSync(display(), False);
}

std::optional<PixelImage> ParentWindow::screenshot(int width, int height) const {
    x11::ErrorTrap trap;
    // The sync makes the server finish requests already sent before the pixels are read back.
    XSync(display(), False);
    XImage* image = XGetImage(display(), window_, 0, 0, static_cast<unsigned int>(width),
                              static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    PixelImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)] =
                0xff000000u | static_cast<std::uint32_t>(pixel & 0xffffffu);
        }
    }
    XDestroyImage(image);
    return picture;
}

int ParentWindow::child_count() const {
    x11::ErrorTrap trap;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display(), window_, &root, &parent, &children, &count)) {
        // -1 when the server cannot answer the query.
        return -1;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return static_cast<int>(count);
}

std::pair<int, int> ParentWindow::screen_position() const {
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's top-left corner translated into root coordinates; the child it lands on is not
    // used.
    XTranslateCoordinates(display(), window_, DefaultRootWindow(display()), 0, 0, &x, &y, &child);
    return {x, y};
}

void ParentWindow::park_pointer() const {
    Display* d = display();
    const int screen = DefaultScreen(d);
    // The last pixel of the screen is at width - 1, height - 1.
    XWarpPointer(d, x11::kNone, DefaultRootWindow(d), 0, 0, 0, 0, DisplayWidth(d, screen) - 1,
                 DisplayHeight(d, screen) - 1);
    XSync(d, False);
}

void ParentWindow::move_pointer_to(int x, int y) const {
    // Coordinates are relative to the window's own top-left corner.
    XWarpPointer(display(), x11::kNone, static_cast<::Window>(window_), 0, 0, 0, 0, x, y);
    XSync(display(), False);
}

} // namespace platform::gui
