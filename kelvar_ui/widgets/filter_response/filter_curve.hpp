#pragma once

// The geometry of the filter response view: the Filter slot's magnitude
// response (the filter's own response function, at 48 kHz) on a logarithmic
// axis from 20 Hz to 20 kHz and a level axis from +12 dB at the top to
// -48 dB at the bottom, and the cutoff handle on the curve's peak.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <cstdint>
#include <vector>

namespace kelvar_ui::widgets::filter_response {

using effect_view::PlotArea;
using platform::gui::Point;

// The settings the curve is computed from, held as the filter holds them.
struct FilterCurveValues {
    std::uint8_t mode = 0; // 0 lowpass, 1 highpass, 2 bandpass, 3 notch
    float cutoff_hz = 1000.0f;
    float resonance = 0.0f;

    friend bool operator==(const FilterCurveValues&, const FilterCurveValues&) = default;

    // A mode past 3 acts as the lowpass; the cutoff is held within the
    // filter's range at 48 kHz (20 Hz .. 21.6 kHz, NaN 20 Hz), a NaN
    // resonance is 0 (the filter holds the rest itself).
    static FilterCurveValues held(std::uint8_t mode, float cutoff_hz, float resonance);
};

// The level in dB at f, floored at -180 dB (a null).
float filter_level_db(const FilterCurveValues& values, float frequency_hz);

// The y of a level: y + h (12 - level) / 60, clamped to the plot.
float filter_level_y(const PlotArea& plot, float level_db);

// One point per pixel column j = 0 .. floor(w) - 1, at 20 x 1000^(j / w) Hz.
std::vector<Point> filter_curve(const FilterCurveValues& values, const PlotArea& plot);

// The handle: at the cutoff on the axis, at the curve's level there.
Point filter_handle(const FilterCurveValues& values, const PlotArea& plot);

} // namespace kelvar_ui::widgets::filter_response
