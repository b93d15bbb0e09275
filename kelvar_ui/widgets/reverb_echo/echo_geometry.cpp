/*
 * Lays out the reverb's echo view: left-channel bars rise from a centre line and right-channel
 * bars hang below it, one pixel column each, sized in decibels against the profile's peak; the
 * pre-delay handle sits on that line along a time axis.
 */
#include "kelvar_ui/widgets/reverb_echo/echo_geometry.hpp"

#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::reverb_echo {

namespace {

constexpr float kInset = 8.0f;
constexpr float kBarGap = 6.0f;
constexpr float kRange_db = 54.0f;
constexpr float kAxis_s = 2.0f;
// Bars of half a pixel or less are not drawn.
constexpr float kShortestBar = 0.5f;

} // namespace

EchoLayout EchoLayout::of(const Rect& bounds) {
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    // Each side's bars may reach half the plot height less kBarGap, so the tallest bar stops short
    // of the plot's edge.
    return {plot, plot.y + plot.height / 2.0f, plot.height / 2.0f - kBarGap};
}

float bar_height(float level, float peak) {
    // Written as !(x > 0) so NaN, zero and negative values draw no bar.
    if (!(peak > 0.0f) || !(level > 0.0f)) {
        return 0.0f;
    }
    // Example: a level at a tenth of the peak is -20 dB, giving 1 - 20/54 ≈ 0.63; 54 dB or more
    // below the peak clamps to 0.
    return clamp_unit(1.0f + 20.0f * std::log10(level / peak) / kRange_db);
}

std::size_t column_bin(std::size_t column, std::size_t columns) {
    if (columns == 0) {
        return 0;
    }
    return std::min(column * kProfileBins / columns, kProfileBins - 1);
}

EchoBars echo_bars(const EchoProfile& profile, const EchoLayout& layout) {
    const float peak = profile_peak(profile);
    const std::size_t columns = effect_view::column_count(layout.plot.width);
    EchoBars bars;
    for (std::size_t c = 0; c < columns; ++c) {
        const EchoPeak& bin = profile[column_bin(c, columns)];
        const float x = layout.plot.x + static_cast<float>(c);
        const float up = bar_height(bin.left, peak) * layout.half;
        const float down = bar_height(bin.right, peak) * layout.half;
        if (up > kShortestBar) {
            bars.left.push_back({x, layout.centre_y - up, 1.0f, up});
        }
        if (down > kShortestBar) {
            bars.right.push_back({x, layout.centre_y, 1.0f, down});
        }
    }
    return bars;
}

float pre_delay_x(const EchoLayout& layout, float pre_delay_s) {
    // Example: 0.5 s on a 200 px plot starting at x 8 gives 8 + 200 × 0.25 = 58.
    return layout.plot.x + layout.plot.width * clamp_unit(pre_delay_s / kAxis_s);
}

Point pre_delay_handle(const EchoLayout& layout, float pre_delay_s) {
    return {pre_delay_x(layout, pre_delay_s), layout.centre_y};
}

float pre_delay_at(const EchoLayout& layout, float x) {
    // Only clamped below; a pre-delay past the axis end is left to the parameter's normalization.
    return std::max(0.0f, kAxis_s * (x - layout.plot.x) / layout.plot.width);
}

} // namespace kelvar_ui::widgets::reverb_echo
