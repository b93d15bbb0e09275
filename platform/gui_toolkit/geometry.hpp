#pragma once

// Points, sizes and rectangles in logical pixels (y grows downwards).

#include <algorithm>
#include <cmath>

namespace platform::gui {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Point&, const Point&) = default;
};

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

inline float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rect&, const Rect&) = default;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Point position() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Point centre() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Half-open on the far edges, so that two touching rectangles never both
    // claim the pointer.
    bool contains(Point p) const {
        return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
    }

    Rect translated(Point offset) const { return {x + offset.x, y + offset.y, width, height}; }
    Rect expanded(float amount) const {
        return {x - amount, y - amount, width + 2.0f * amount, height + 2.0f * amount};
    }
    bool intersects(const Rect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    // An empty rectangle (zero size at the nearest corner) when they do not overlap.
    Rect intersection(const Rect& other) const {
        float left = std::max(x, other.x);
        float top = std::max(y, other.y);
        float r = std::min(right(), other.right());
        float b = std::min(bottom(), other.bottom());
        return {left, top, std::max(r - left, 0.0f), std::max(b - top, 0.0f)};
    }
};

struct Padding {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;

    static Padding all(float v) { return {v, v, v, v}; }
    static Padding symmetric(float vertical, float horizontal) {
        return {vertical, horizontal, vertical, horizontal};
    }
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

enum class Alignment : unsigned char { Start, Centre, End };

// Offset of an item of length `item` inside `space` for an alignment.
inline float align_offset(Alignment alignment, float space, float item) {
    switch (alignment) {
    case Alignment::Start:
        return 0.0f;
    case Alignment::Centre:
        return (space - item) / 2.0f;
    case Alignment::End:
        return space - item;
    }
    return 0.0f;
}

} // namespace platform::gui
