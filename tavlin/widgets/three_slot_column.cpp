/*
 * Computes the side of the column's centre square from the finite bounds, never below zero, and
 * caps it unless the cap is NaN.
 */
#include "tavlin/widgets/three_slot_column.hpp"

#include <algorithm>
#include <cmath>

namespace tavlin::widgets {

namespace {

// The side when nothing bounds the square.
constexpr float kUnboundedSide = 240.0f;

} // namespace

float three_slot_side(float width, float remaining_height, float max_centre) {
    float side = 0.0f;
    if (std::isfinite(width)) {
        side = std::isfinite(remaining_height) ? std::max(std::min(width, remaining_height), 0.0f)
                                               : std::max(width, 0.0f);
    } else {
        side = std::isfinite(remaining_height) ? std::max(remaining_height, 0.0f) : kUnboundedSide;
    }
    // A NaN cap means no cap, and an infinite cap leaves the side as it is, because min with
    // infinity returns the side.
    if (!std::isnan(max_centre)) {
        side = std::max(std::min(side, max_centre), 0.0f);
    }
    return side;
}

} // namespace tavlin::widgets
