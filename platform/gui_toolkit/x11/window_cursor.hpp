#pragma once

// The cursor over one window: the shape the toolkit asks for, by its Xcursor
// theme name, and whether it is hidden. Hiding is counted (every hide is
// balanced by one show) and done through XFixes, which hides the pointer on
// the whole screen for as long as this connection asks; a shape of Hidden
// hides it too. Without XFixes an empty cursor stands in over the window.

#include "platform/gui_toolkit/cursor_shape.hpp"
#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <array>

namespace platform::gui::x11 {

class WindowCursor {
public:
    WindowCursor(XDisplay* display, XWindow window);
    ~WindowCursor();
    WindowCursor(const WindowCursor&) = delete;
    WindowCursor& operator=(const WindowCursor&) = delete;

    void set_shape(CursorShape shape);
    CursorShape shape() const { return shape_; }

    void hide();
    void show();
    // Gives back every hide still outstanding.
    void show_all();
    int hides() const { return hides_; }
    bool hidden() const { return hides_ > 0 || shape_ == CursorShape::Hidden; }

private:
    XCursorId cursor_for(CursorShape shape);
    XCursorId empty_cursor();
    void apply();

    XDisplay* display_;
    XWindow window_;
    bool has_xfixes_ = false;
    CursorShape shape_ = CursorShape::None;
    int hides_ = 0;
    bool hidden_now_ = false; // what the server was last told
    CursorShape defined_ = CursorShape::None;
    std::array<XCursorId, 10> loaded_{}; // by shape, 0 until first used
    XCursorId empty_ = 0;
};

} // namespace platform::gui::x11
