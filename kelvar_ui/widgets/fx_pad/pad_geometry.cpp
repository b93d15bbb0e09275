#include "kelvar_ui/widgets/fx_pad/pad_geometry.hpp"

#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace kelvar_ui::widgets::fx_pad {

namespace {

constexpr float kInset = 16.0f;
constexpr float kFineShare = 0.1f;
constexpr float kReadoutCharacter = 11.0f * 0.6f; // the width estimate at size 11
constexpr float kReadoutPadding = 16.0f;
constexpr float kReadoutHeight = 42.0f;
constexpr float kReadoutGap = 18.0f;
constexpr float kEdge = 4.0f;

} // namespace

PlotArea pad_area(const Rect& bounds) {
    return PlotArea::inset(bounds, kInset);
}

Point pad_point(const PlotArea& pad, PadPosition p) {
    return {pad.x + pad.width * p.u, pad.y + pad.height * (1.0f - p.v)};
}

PadPosition pad_position(const PlotArea& pad, Point p) {
    return {clamp_unit((p.x - pad.x) / pad.width), clamp_unit(1.0f - (p.y - pad.y) / pad.height)};
}

PadPosition fine_move(const PlotArea& pad, PadPosition from, Point last, Point now) {
    return {clamp_unit(from.u + (now.x - last.x) / pad.width * kFineShare),
            clamp_unit(from.v - (now.y - last.y) / pad.height * kFineShare)};
}

Rect readout_box(const Rect& bounds, Point dot, std::size_t characters) {
    const float width = float(characters) * kReadoutCharacter + kReadoutPadding;
    float x = dot.x + kReadoutGap;
    if (x + width > bounds.right() - kEdge) {
        x = dot.x - kReadoutGap - width;
    }
    x = std::max(x, bounds.x + kEdge);
    float y = dot.y - 54.0f;
    if (y < bounds.y + kEdge) {
        y = dot.y + 16.0f;
    }
    return {x, y, width, kReadoutHeight};
}

} // namespace kelvar_ui::widgets::fx_pad
