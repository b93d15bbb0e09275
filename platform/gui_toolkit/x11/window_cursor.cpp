/*
 * Maps each visible cursor shape to an X cursor once and caches it. set_shape, hide, show and
 * show_all only change state and then call apply(). apply() reconciles the requested shape and
 * hide count with what the server was last told. It sends an XFixes hide or show only on a change,
 * and redefines the window cursor only when the wanted shape differs from defined_. Without XFixes
 * version 4, hiding defines a blank cursor instead.
 */
#include "platform/gui_toolkit/x11/window_cursor.hpp"

#include "platform/gui_toolkit/x11/xlib.hpp"

#include <array>

namespace platform::gui::x11 {
namespace {

struct ShapeNames {
    // Freedesktop names first, then X11 ones; unused places are null.
    std::array<const char*, 3> theme_names;
    unsigned int font_glyph; // the core font's glyph when no theme has one
};

// None and Hidden have no names of their own and fall through to the default arrow. apply() never
// passes Hidden to cursor_for.
ShapeNames names_of(CursorShape shape) {
    switch (shape) {
    case CursorShape::Text:
        return {{"text", "xterm"}, XC_xterm};
    case CursorShape::PointingHand:
        return {{"pointer", "hand2", "hand1"}, XC_hand2};
    case CursorShape::Crosshair:
        return {{"crosshair", "cross"}, XC_crosshair};
    case CursorShape::OpenHand:
        return {{"grab", "openhand", "hand1"}, XC_hand1};
    case CursorShape::GrabbingHand:
        return {{"grabbing", "closedhand", "fleur"}, XC_fleur};
    case CursorShape::ResizeHorizontal:
        return {{"ew-resize", "col-resize", "sb_h_double_arrow"}, XC_sb_h_double_arrow};
    case CursorShape::ResizeVertical:
        return {{"ns-resize", "row-resize", "sb_v_double_arrow"}, XC_sb_v_double_arrow};
    case CursorShape::NotAllowed:
        return {{"not-allowed", "crossed_circle"}, XC_X_cursor};
    case CursorShape::None:
    case CursorShape::Hidden:
        break;
    }
    return {{"default", "left_ptr"}, XC_left_ptr};
}

} // namespace

WindowCursor::WindowCursor(XDisplay* display, XWindow window) : display_(display), window_(window) {
    int event_base = 0;
    int error_base = 0;
    has_xfixes_ = XFixesQueryExtension(display_, &event_base, &error_base) != 0;
    if (has_xfixes_) {
        int major = 0;
        int minor = 0;
        // Hiding the cursor came with version 4.
        has_xfixes_ = XFixesQueryVersion(display_, &major, &minor) != 0 && major >= 4;
    }
}

WindowCursor::~WindowCursor() {
    // show_all runs first, so a pointer hidden through XFixes is shown again before the cursors
    // are freed.
    show_all();
    for (XCursorId cursor : loaded_) {
        if (cursor != 0) {
            XFreeCursor(display_, cursor);
        }
    }
    if (empty_ != 0) {
        XFreeCursor(display_, empty_);
    }
}

void WindowCursor::set_shape(CursorShape shape) {
    if (shape == shape_) {
        return;
    }
    shape_ = shape;
    apply();
}

void WindowCursor::hide() {
    ++hides_;
    apply();
}

void WindowCursor::show() {
    // Unbalanced shows are ignored, so hides_ never drops below zero and no apply is sent.
    if (hides_ > 0) {
        --hides_;
        apply();
    }
}

void WindowCursor::show_all() {
    hides_ = 0;
    apply();
}

XCursorId WindowCursor::cursor_for(CursorShape shape) {
    // The slot is taken by reference so that a loaded cursor stays cached for later calls. It is
    // indexed by the shape's enum value.
    XCursorId& cursor = loaded_[static_cast<std::size_t>(shape)];
    if (cursor == 0) {
        const ShapeNames names = names_of(shape);
        // Theme names are tried in order up to the first null slot; for example, PointingHand
        // tries pointer, then hand2, then hand1.
        for (const char* name : names.theme_names) {
            if (name == nullptr) {
                break;
            }
            cursor = XcursorLibraryLoadCursor(display_, name);
            if (cursor != 0) {
                break;
            }
        }
        // This falls back to the core cursor font. If that also gives 0, the slot stays empty and
        // loading is tried again on the next call.
        if (cursor == 0) {
            cursor = XCreateFontCursor(display_, names.font_glyph);
        }
    }
    return cursor;
}

XCursorId WindowCursor::empty_cursor() {
    if (empty_ == 0) {
        // A 1x1 bitmap of zero bits, used as both source and mask, draws no pixel. The pixmap is
        // freed once the cursor has been created from it.
        const char bits[1] = {0};
        Pixmap blank = XCreateBitmapFromData(display_, window_, bits, 1, 1);
        XColor black{};
        empty_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
        XFreePixmap(display_, blank);
    }
    return empty_;
}

void WindowCursor::apply() {
    const bool hide_now = hidden();
    // hidden_now_ makes XFixes hide or show go out once per change of the hidden state, not once
    // per hide() call.
    if (has_xfixes_ && hide_now != hidden_now_) {
        if (hide_now) {
            XFixesHideCursor(display_, window_);
        } else {
            XFixesShowCursor(display_, window_);
        }
    }
    hidden_now_ = hide_now;
    // Example with XFixes and shape Text: hide() sends XFixesHideCursor, wanted becomes Hidden,
    // nothing is defined, and defined_ becomes Hidden. show() then sends XFixesShowCursor and,
    // since Text differs from Hidden, defines the text cursor again.
    const CursorShape wanted = hide_now ? CursorShape::Hidden : shape_;
    // shape_ and defined_ both start as None, so nothing is defined until another shape is asked
    // for, and the window keeps its inherited cursor.
    if (wanted != defined_) {
        // Over the window a hidden pointer keeps the last visible shape: XFixes
        // does the hiding, the empty cursor only stands in without it.
        if (wanted != CursorShape::Hidden) {
            XDefineCursor(display_, window_, cursor_for(wanted));
        } else if (!has_xfixes_) {
            XDefineCursor(display_, window_, empty_cursor());
        }
        defined_ = wanted;
    }
}

} // namespace platform::gui::x11
