/*
 * Turns a sample window into one 1-pixel-wide bar per plot column, each spanning the lowest and
 * highest sample of its bucket around the centre line. Each bar is also stretched to meet the
 * previous column's span, so steep waveforms draw as a connected trace.
 */
#include "kelvar_ui/widgets/scope/scope_bars.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::scope {

namespace {

constexpr float kFullScale = 0.45f; // of the plot's height, from the centre line
constexpr float kMinBarHeight = 1.5f;

struct Extent {
    float low = 0.0f;
    float high = 0.0f;
};

// NaN samples are skipped and the rest are clamped to ±1; an empty or all-NaN bucket gives 0..0, a
// flat bar on the centre line.
Extent bucket_extent(std::span<const float> samples) {
    bool any = false;
    Extent e;
    for (const float sample : samples) {
        if (std::isnan(sample)) {
            continue;
        }
        const float s = std::min(std::max(-1.0f, sample), 1.0f);
        e.low = any ? std::min(e.low, s) : s;
        e.high = any ? std::max(e.high, s) : s;
        any = true;
    }
    return e;
}

} // namespace

std::vector<Rect> scope_bars(std::span<const float> window, const PlotArea& plot) {
    const std::size_t columns = effect_view::column_count(plot.width);
    const std::size_t n = window.size();
    const float centre_y = plot.y + plot.height / 2.0f;
    const float scale = kFullScale * plot.height;
    std::vector<Rect> bars;
    bars.reserve(columns);
    float previous_top = 0.0f;
    float previous_bottom = 0.0f;
    for (std::size_t i = 0; i < columns; ++i) {
        // The buckets split n evenly: with 10 samples over 4 columns they start at 0, 2, 5 and 7,
        // and when n is smaller than the column count some buckets are empty.
        const std::size_t begin = i * n / columns;
        const std::size_t end = std::min((i + 1) * n / columns, n);
        const Extent e = bucket_extent(window.subspan(begin, end - begin));
        const float y_top = centre_y - e.high * scale;
        const float y_bottom = centre_y - e.low * scale;
        if (i == 0) {
            previous_top = y_top;
            previous_bottom = y_bottom;
        }
        // Joining to the previous span fills gaps: if the previous column ran from y 10 to 20 and
        // this one runs from 30 to 40, the bar covers 20 to 40.
        const float top = std::min(y_top, previous_bottom);
        const float bottom = std::max(y_bottom, previous_top);
        // kMinBarHeight keeps flat runs visible.
        bars.push_back({plot.x + float(i), top, 1.0f, std::max(bottom - top, kMinBarHeight)});
        previous_top = y_top;
        previous_bottom = y_bottom;
    }
    return bars;
}

} // namespace kelvar_ui::widgets::scope
