#pragma once

// Colours (straight, not premultiplied) and the gradients the painter fills with.

#include "platform/gui_toolkit/geometry.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

namespace platform::gui {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(const Colour&, const Colour&) = default;

    static constexpr Colour rgb8(int red, int green, int blue) {
        return {float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1.0f};
    }
    static constexpr Colour rgba8(int red, int green, int blue, float alpha) {
        return {float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, alpha};
    }
    constexpr Colour with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Colour scale_alpha(float factor) const { return {r, g, b, a * factor}; }
};

inline constexpr Colour BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Colour WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour TRANSPARENT{0.0f, 0.0f, 0.0f, 0.0f};

struct ColourStop {
    float offset = 0.0f;
    Colour colour;

    friend bool operator==(const ColourStop&, const ColourStop&) = default;
};

// At most eight stops per gradient; further stops are dropped.
struct GradientStops {
    static constexpr std::size_t capacity = 8;
    std::array<ColourStop, capacity> stops{};
    std::uint8_t count = 0;

    friend bool operator==(const GradientStops&, const GradientStops&) = default;

    // Offsets are clamped to 0..1 and kept in the order given.
    void add(float offset, Colour colour) {
        if (count >= capacity) {
            return;
        }
        float clamped = offset >= 0.0f ? std::min(offset, 1.0f) : 0.0f; // NaN -> 0
        stops[count++] = {clamped, colour};
    }
    const ColourStop* begin() const { return stops.data(); }
    const ColourStop* end() const { return stops.data() + count; }
};

// A box-relative linear gradient. The angle is measured clockwise from
// "towards the top": pi/2 runs left to right, pi top to bottom. The gradient
// line spans the box's extent along that direction.
struct Gradient {
    float angle = 3.14159265f;
    GradientStops stops;

    friend bool operator==(const Gradient&, const Gradient&) = default;

    static Gradient top_to_bottom() { return {3.14159265f, {}}; }
    static Gradient left_to_right() { return {1.57079633f, {}}; }
    Gradient& add_stop(float offset, Colour colour) {
        stops.add(offset, colour);
        return *this;
    }
};

// A gradient between two points in drawing coordinates, for paths.
struct LinearGradient {
    Point start;
    Point end;
    GradientStops stops;

    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;

    LinearGradient& add_stop(float offset, Colour colour) {
        stops.add(offset, colour);
        return *this;
    }
};

using Background = std::variant<Colour, Gradient>;
using Paint = std::variant<Colour, LinearGradient>;

// The end points of a box gradient's line (the CSS rule: the line passes
// through the centre and is long enough to reach the far corners).
struct GradientLine {
    Point start;
    Point end;
};
GradientLine gradient_line(const Rect& box, float angle);

} // namespace platform::gui
