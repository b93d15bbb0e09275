#pragma once

// The 2-D painter every widget draws through. Coordinates are logical pixels;
// a back end maps them to device pixels (the software painter over cairo, a
// recording painter for tests).

#include "platform/gui_toolkit/colour.hpp"
#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/text/font_face.hpp"

#include <string_view>

namespace platform::gui {

class ShapeFrame;

// Radii in the order top-left, top-right, bottom-right, bottom-left.
struct CornerRadii {
    float top_left = 0.0f;
    float top_right = 0.0f;
    float bottom_right = 0.0f;
    float bottom_left = 0.0f;

    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;

    static CornerRadii all(float r) { return {r, r, r, r}; }
};

// Drawn inside the box's bounds.
struct Border {
    Colour colour = TRANSPARENT;
    float width = 0.0f;
    CornerRadii radius;

    friend bool operator==(const Border&, const Border&) = default;
};

struct Shadow {
    Colour colour = TRANSPARENT;
    Point offset;
    float blur_radius = 0.0f;

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct PaintBox {
    Rect bounds;
    Border border;
    Shadow shadow;

    friend bool operator==(const PaintBox&, const PaintBox&) = default;
};

// One line of text. `position` is the anchor: its x is the start, centre or
// end of the line after `horizontal`, its y the top, middle or bottom of the
// line box (`line_height` pixels high) after `vertical`.
struct TextRun {
    std::string_view text;
    FontFace font;
    float size = 16.0f;
    float line_height = 16.0f * 1.3f;
    Point position;
    Alignment horizontal = Alignment::Start;
    Alignment vertical = Alignment::Start;
    Colour colour = BLACK;
};

class Painter {
public:
    virtual ~Painter() = default;

    virtual void fill_box(const PaintBox& box, const Background& background) = 0;
    // Draws the run clipped to `clip` (and to the current clip layer).
    virtual void fill_text(const TextRun& run, const Rect& clip) = 0;
    virtual void draw_frame(const ShapeFrame& frame) = 0;

    virtual void push_clip(const Rect& bounds) = 0;
    virtual void pop_clip() = 0;
    virtual void push_translation(Point offset) = 0;
    virtual void pop_translation() = 0;

    template <class Draw>
    void with_clip_layer(const Rect& bounds, Draw&& draw) {
        push_clip(bounds);
        draw();
        pop_clip();
    }
    template <class Draw>
    void with_translation(Point offset, Draw&& draw) {
        push_translation(offset);
        draw();
        pop_translation();
    }
};

} // namespace platform::gui
