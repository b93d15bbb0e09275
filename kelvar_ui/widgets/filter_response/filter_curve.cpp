/*
 * Turns FilterCurveValues into plot points. held cleans the inputs, and filter_level_db evaluates
 * the filter's magnitude response at one frequency in dB. filter_level_y maps that level into the
 * plot, clamped to its edges. filter_curve samples one level per pixel column, and filter_handle
 * uses the same level function at the cutoff, so the handle lies on the curve.
 */
#include "kelvar_ui/widgets/filter_response/filter_curve.hpp"

#include "kelvar_dsp/effects/filter/filter_response.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::filter_response {

namespace {

using kelvar_dsp::effects::filter::DampedSection;
using kelvar_dsp::effects::filter::FilterMode;

constexpr float kTopLevel_db = 12.0f;
constexpr float kLevelSpan_db = 60.0f; // +12 dB .. -48 dB
// 20 log10(1e-9) = -180 dB, so a notch's exact null of magnitude 0 gives a finite level instead of
// log10(0).
constexpr double kFloorMagnitude = 1e-9;

} // namespace

FilterCurveValues FilterCurveValues::held(std::uint8_t mode, float cutoff_hz, float resonance) {
    // Modes 0..3 pass through and any higher mode becomes 0, so mode 9 draws the lowpass.
    return {mode <= 3 ? mode : std::uint8_t(0),
            DampedSection::held_cutoff_hz(cutoff_hz, effect_view::kViewRate_hz),
            std::isnan(resonance) ? 0.0f : resonance};
}

float filter_level_db(const FilterCurveValues& values, float frequency_hz) {
    const double magnitude = kelvar_dsp::effects::filter::filter_response(
        FilterMode(values.mode), values.cutoff_hz, values.resonance, frequency_hz,
        effect_view::kViewRate_hz);
    return float(20.0 * std::log10(std::max(kFloorMagnitude, magnitude)));
}

float filter_level_y(const PlotArea& plot, float level_db) {
    // With plot y 38 and height 160, 0 dB gives 38 + 160 x 12 / 60 = 70, and -4.08 dB gives about
    // 80.88.
    const float y = plot.y + plot.height * (kTopLevel_db - level_db) / kLevelSpan_db;
    // A +14 dB peak sits on the top edge and the -180 dB floor on the bottom. A NaN y ends on the
    // top edge, because std::max returns its first argument when the comparison fails.
    return std::min(std::max(plot.y, y), plot.bottom());
}

std::vector<Point> filter_curve(const FilterCurveValues& values, const PlotArea& plot) {
    const std::size_t columns = effect_view::column_count(plot.width);
    std::vector<Point> points;
    points.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        const float f = effect_view::column_frequency(float(j), plot.width);
        points.push_back({plot.x + float(j), filter_level_y(plot, filter_level_db(values, f))});
    }
    return points;
}

Point filter_handle(const FilterCurveValues& values, const PlotArea& plot) {
    return {effect_view::frequency_x(plot.x, plot.width, values.cutoff_hz),
            filter_level_y(plot, filter_level_db(values, values.cutoff_hz))};
}

} // namespace kelvar_ui::widgets::filter_response
