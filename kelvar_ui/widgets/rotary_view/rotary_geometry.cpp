/*
 * Maps the rotary settings to pixels and back. rotary_geometry fits the rotor and both microphones
 * into a rect and returns the rotor centre, pixels per metre and the half height. microphones and
 * rotor_tip use that result to place points, and microphone_setting inverts microphones for a
 * dragged point. Each function clamps distance and spread through held_distance_m and
 * held_spread_deg first, so the layout and the microphone positions agree on the same clamped
 * values. published_rotor_phases reads the first two shared values as horn and drum.
 */
#include "kelvar_ui/widgets/rotary_view/rotary_geometry.hpp"

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_ui::widgets::rotary_view {

namespace {

constexpr float kInset = 8.0f;
constexpr float kBehind_m = 0.38f; // drawn left of the rotor
constexpr float kRotorRadius_m = 0.15f;
constexpr float kMargin_m = 0.12f;
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

} // namespace

float held_distance_m(float distance_m) {
    return effect_view::clamp_to(distance_m, 0.4f, 2.0f);
}

float held_spread_deg(float spread_deg) {
    return effect_view::clamp_to(spread_deg, 0.0f, 180.0f);
}

RotaryGeometry rotary_geometry(const Rect& bounds, float distance_m, float spread_deg) {
    const float d = held_distance_m(distance_m);
    const float half = held_spread_deg(spread_deg) * kDegree / 2.0f;
    // a is the drawing's reach in front of the rotor and b its half height, each at least the
    // rotor radius plus the margin; for Init (0.6 m, 120 degrees) a is 0.72 and b is 0.6·sin 60° +
    // 0.12 = 0.6396.
    const float a = std::max(d, kRotorRadius_m) + kMargin_m;
    const float b = std::max(d * std::sin(half), kRotorRadius_m) + kMargin_m;
    // std::max(1, NaN) is 1: a size that is not a number leaves a 1 x 1 area.
    const float iw = std::max(1.0f, bounds.width - 2.0f * kInset);
    const float ih = std::max(1.0f, bounds.height - 2.0f * kInset);
    // The tighter axis sets the scale: width must hold kBehind_m + a, height 2b; for 236 x 146, iw
    // 220 and ih 130 give min(200, 101.62) = 101.62 px per metre.
    const float scale = std::min(iw / (kBehind_m + a), ih / (2.0f * b));
    // The span from -kBehind_m to a is centred in the inset, so the rotor sits (a -
    // kBehind_m)·scale/2 left of the middle: 8 + 110 - 0.34·101.62/2 = 100.72 for Init.
    return {bounds.x + kInset + iw / 2.0f - (a - kBehind_m) * scale / 2.0f,
            bounds.y + kInset + ih / 2.0f, scale, b};
}

std::array<Point, 2> microphones(const RotaryGeometry& g, float distance_m, float spread_deg) {
    const float d = held_distance_m(distance_m);
    const float half = held_spread_deg(spread_deg) * kDegree / 2.0f;
    const float x = g.cx + d * std::cos(half) * g.scale;
    // Screen y grows downward, so g.cy + dy puts microphone 0 below the axis.
    const float dy = d * std::sin(half) * g.scale;
    return {Point{x, g.cy + dy}, Point{x, g.cy - dy}};
}

MicrophoneSetting microphone_setting(const RotaryGeometry& g, Point p) {
    const float vx = (p.x - g.cx) / g.scale;
    const float vy = (p.y - g.cy) / g.scale;
    // Taking |vy| gives both microphones the same half angle. A point behind the rotor gives an
    // angle near 180 degrees, which doubles to near 360 and clamps to 180. The distance is
    // returned unclamped.
    return {std::hypot(vx, vy), held_spread_deg(2.0f * std::atan2(std::fabs(vy), vx) / kDegree)};
}

std::optional<RotorPhases> published_rotor_phases(const kelvar_dsp::SharedValues& rotary) {
    // With fewer than two values there is no drum phase, so nothing is returned.
    if (rotary.length() < 2) {
        return std::nullopt;
    }
    const RotorPhases phases{rotary.get(0), rotary.get(1)};
    if (!std::isfinite(phases.horn) || !std::isfinite(phases.drum)) {
        return std::nullopt;
    }
    return phases;
}

Point rotor_tip(const RotaryGeometry& g, float phase, float radius_m) {
    // Whole turns carry nothing; dropping them keeps the angle's precision.
    const float turn = phase - std::floor(phase);
    const float angle = 2.0f * std::numbers::pi_v<float> * turn;
    return {g.cx + std::cos(angle) * radius_m * g.scale,
            g.cy + std::sin(angle) * radius_m * g.scale};
}

} // namespace kelvar_ui::widgets::rotary_view
