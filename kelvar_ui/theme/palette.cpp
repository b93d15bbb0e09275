/*
 * Linear colour mixing, and gradients built by adding stops in order to Gradient's top-to-bottom
 * or left-to-right base.
 */
#include "kelvar_ui/theme/palette.hpp"

#include <algorithm>

namespace kelvar_ui::theme {
namespace {

// Any clamping of offsets or dropping of stops happens in add_stop, which sees the stops in the
// given order.
Gradient with_stops(Gradient g, std::initializer_list<ColourStop> stops) {
    for (const ColourStop& s : stops) {
        g.add_stop(s.offset, s.colour);
    }
    return g;
}

} // namespace

Colour mix_colour(Colour a, Colour b, float t) {
    // t is clamped to 0..1. NaN fails t >= 0 and so returns a. For example, t = 0.25 moves a
    // quarter of the way to b on each channel.
    float k = t >= 0.0f ? std::min(t, 1.0f) : 0.0f; // NaN counts as 0
    return {a.r + k * (b.r - a.r), a.g + k * (b.g - a.g), a.b + k * (b.b - a.b),
            a.a + k * (b.a - a.a)};
}

Colour lighten(Colour c, float t) {
    return mix_colour(c, platform::gui::WHITE, t);
}

Gradient vertical_gradient(std::initializer_list<ColourStop> stops) {
    return with_stops(Gradient::top_to_bottom(), stops);
}

Gradient horizontal_gradient(std::initializer_list<ColourStop> stops) {
    return with_stops(Gradient::left_to_right(), stops);
}

} // namespace kelvar_ui::theme
