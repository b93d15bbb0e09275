#pragma once

// The geometry of the EQ curve view: the summed response of the equalizer's
// five bands (the equalizer's own response, at 48 kHz) on the logarithmic
// axis from 20 Hz to 20 kHz and a level axis from +24 dB at the top to
// -24 dB at the bottom, and one handle per band: low cut, low shelf, mid
// peak, high shelf, high cut, in that order. The cut bands sit on 0 dB.

#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/params/fx/effect_groups.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace kelvar_ui::widgets::eq_curve {

using effect_view::PlotArea;
using kelvar_dsp::effects::eq::EqSettings;
using kelvar_dsp::params::fx::ContinuousParameter;
using kelvar_dsp::params::fx::EqParams;
using platform::gui::Point;

inline constexpr std::size_t kBandCount = 5;

// A band's parameters: its frequency, and its gain for the shelves and the
// peak (null for the cuts).
struct EqBandParams {
    ContinuousParameter* frequency = nullptr;
    ContinuousParameter* gain = nullptr;
};

std::array<EqBandParams, kBandCount> eq_band_params(EqParams& eq);

// The nine settings the curve is computed from: the parameters' current values.
EqSettings eq_settings(const EqParams& eq);

// The y of a level: y + h clamp(0.5 - dB / 48, 0, 1).
float eq_level_y(const PlotArea& plot, double level_db);

// One point per pixel column j = 0 .. floor(w) - 1, at 20 x 1000^min(1, j / w) Hz.
std::vector<Point> eq_curve(const EqSettings& settings, const PlotArea& plot);

// The handles at each band's frequency and gain (0 dB for the cuts).
std::array<Point, kBandCount> eq_handles(const EqSettings& settings, const PlotArea& plot);

// A band is drawn in the view's colour when it changes the sound: a gain
// away from 0 by more than 0.01 dB, or a cut strictly inside its range (at
// either end, the Off end included, it is drawn idle).
bool eq_band_active(const EqParams& eq, std::size_t band);

} // namespace kelvar_ui::widgets::eq_curve
