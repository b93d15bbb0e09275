/*
 * Keeps one UI scale per thread and turns logical sizes into whole pixels at that scale. fit_scale
 * picks a window's scale from its available size against a base size, clamped to 1..1.75.
 */
#include "kelvar_ui/theme/ui_scale.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::theme {
namespace {

// This is the largest float below 0.5. Adding exactly 0.5 to 0.49999997 rounds to 1.0 in float and
// would truncate to 1, whereas 0.49999997 + 0.49999997 stays just below 1 and truncates to 0.
constexpr float just_below_half = 0.49999997f;
constexpr float min_scale = 1.0f;
constexpr float max_scale = 1.75f;

} // namespace

float& ui_scale_slot() {
    // thread_local: every thread starts at 1.0, and a scale set on one thread is never seen by
    // another.
    thread_local float scale = 1.0f;
    return scale;
}

float round_pixels(float v) {
    return std::trunc(v + std::copysign(just_below_half, v));
}

float ui_scaled(float x) {
    return round_pixels(x * ui_scale());
}
float scaled_4() {
    return ui_scaled(4.0f);
}
float scaled_6() {
    return ui_scaled(6.0f);
}
float scaled_8() {
    return ui_scaled(8.0f);
}
float scaled_10() {
    return ui_scaled(10.0f);
}
float scaled_12() {
    return ui_scaled(12.0f);
}

float fit_scale(float available_width, float available_height, float base_width,
                float base_height) {
    // The negated tests also send a NaN base side to 1.
    if (!(base_width > 0.0f) || !(base_height > 0.0f)) {
        return 1.0f;
    }
    float w = available_width / base_width;
    float h = available_height / base_height;
    // A NaN ratio gives way to the other one. For example, a NaN width with height 870 over 580
    // gives 1.5. std::min alone would answer differently depending on argument order.
    float m = std::isnan(w) ? h : std::isnan(h) ? w : std::min(w, h);
    // Both ratios NaN, or an infinite smaller ratio (inf x inf available), fall back to 1.
    if (!std::isfinite(m)) {
        return 1.0f;
    }
    // For example, 1350 x 1160 over 900 x 580 gives ratios 1.5 and 2, so 1.5. A ratio of 4 clamps
    // to 1.75, and 0.5 clamps to 1.
    return std::clamp(m, min_scale, max_scale);
}

} // namespace kelvar_ui::theme
