/*
 * Computes a box gradient's end points: a line through the centre along the angle, its half length
 * being the box's half extent projected on it.
 */
#include "platform/gui_toolkit/colour.hpp"

#include <cmath>

namespace platform::gui {

GradientLine gradient_line(const Rect& box, float angle) {
    float dx = std::sin(angle);
    float dy = -std::cos(angle);
    float half = (std::abs(box.width * dx) + std::abs(box.height * dy)) / 2.0f;
    Point c = box.centre();
    return {{c.x - dx * half, c.y - dy * half}, {c.x + dx * half, c.y + dy * half}};
}

} // namespace platform::gui
