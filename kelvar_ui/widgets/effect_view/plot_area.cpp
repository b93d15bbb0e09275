/*
 * Computes the effect views' plot geometry. It gives an inset rectangle that never drops below one
 * pixel and a log frequency axis over three decades from kAxisLow_hz, with its inverse for pixel
 * columns. It also gives a capped column count and a leaf layout node resolved from the size rules
 * and limits.
 */
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::effect_view {

namespace {

// ln 1000: the three decades from 20 Hz to 20 kHz.
constexpr float kAxisLogSpan = 6.9077554f;

} // namespace

PlotArea PlotArea::inset(const Rect& bounds, float inset) {
    // std::max(1, NaN) is 1: the argument order keeps a NaN size out.
    return {bounds.x + inset, bounds.y + inset, std::max(1.0f, bounds.width - 2.0f * inset),
            std::max(1.0f, bounds.height - 2.0f * inset)};
}

float frequency_x(float left, float width, float frequency_hz) {
    // Clamping from below keeps the log at zero or above. A NaN frequency also becomes the low
    // end, because max returns its first argument when the comparison fails.
    const float f = std::max(kAxisLow_hz, frequency_hz);
    const float t = std::log(f / kAxisLow_hz) / kAxisLogSpan;
    return left + width * std::min(1.0f, t);
}

float column_frequency(float column, float width) {
    // Inverse of frequency_x: column 150 of 300 gives 20 × 1000^0.5 ≈ 632 Hz. Columns past the
    // width stay at the top of the axis.
    return kAxisLow_hz * std::pow(1000.0f, std::min(1.0f, column / width));
}

std::size_t column_count(float width) {
    // Written as a negation so that NaN, zero and negative widths all give no columns.
    if (!(width > 0.0f)) {
        return 0;
    }
    // Flooring drops a partial column, so 300.7 gives 300.
    return static_cast<std::size_t>(std::min(std::floor(width), float(kMaxColumns)));
}

platform::gui::LayoutNode arrange_view(platform::gui::SizeRules rules,
                                       const platform::gui::LayoutLimits& limits) {
    return platform::gui::LayoutNode::leaf(limits.resolve(rules.width, rules.height, {}));
}

} // namespace kelvar_ui::widgets::effect_view
