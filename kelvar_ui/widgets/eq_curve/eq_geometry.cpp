/*
 * Maps the EQ parameters into plot geometry. eq_settings copies the parameters into an EqSettings.
 * eq_curve samples that snapshot once per pixel column through Equalizer::response_db, and
 * eq_handles places one point at each band's frequency and gain; both turn a level into a y
 * through eq_level_y. eq_band_params gives pointers into the same EqParams in the handles' band
 * order, so a handle index names the parameters to edit. eq_band_active reads the parameters
 * directly to decide how a band is drawn.
 */
#include "kelvar_ui/widgets/eq_curve/eq_geometry.hpp"

#include "kelvar_ui/widgets/unit_interval.hpp"

#include <cmath>

namespace kelvar_ui::widgets::eq_curve {

using kelvar_dsp::effects::eq::Equalizer;

namespace {

// With eq_level_y's 0.5 offset, 0 dB lands at half height; for example, +12 dB gives 0.5 - 12/48 =
// 0.25 of the height down.
constexpr double kLevelSpan_db = 48.0; // +24 dB .. -24 dB
// A gain whose magnitude is at most this counts as flat, so tiny residue near 0 dB leaves the band
// idle.
constexpr float kFlatGain_db = 0.01f;
// A cut's normalized position counts as inside its range between these.
constexpr float kCutLow = 0.001f;
constexpr float kCutHigh = 0.999f;

} // namespace

// The cuts have no gain parameter, so their gain slot is null and callers must check it. The order
// matches eq_handles.
std::array<EqBandParams, kBandCount> eq_band_params(EqParams& eq) {
    return {{{&eq.lcut, nullptr},
             {&eq.lfreq, &eq.lgain},
             {&eq.mfreq, &eq.mgain},
             {&eq.hfreq, &eq.hgain},
             {&eq.hcut, nullptr}}};
}

EqSettings eq_settings(const EqParams& eq) {
    EqSettings s;
    s.low_cut_hz = eq.lcut.value();
    s.low_freq_hz = eq.lfreq.value();
    s.low_gain_db = eq.lgain.value();
    s.mid_freq_hz = eq.mfreq.value();
    s.mid_gain_db = eq.mgain.value();
    s.mid_q = eq.mq.value();
    s.high_freq_hz = eq.hfreq.value();
    s.high_gain_db = eq.hgain.value();
    s.high_cut_hz = eq.hcut.value();
    // Mix is fixed at 1 for the plotted response rather than taken from the parameters.
    s.mix = 1.0f;
    return s;
}

float eq_level_y(const PlotArea& plot, double level_db) {
    // The clamp pins out-of-range levels to the edges: -30 dB gives 0.5 + 30/48 = 1.125, which
    // clamps to 1, the bottom edge.
    return plot.y + plot.height * clamp_unit(float(0.5 - level_db / kLevelSpan_db));
}

std::vector<Point> eq_curve(const EqSettings& settings, const PlotArea& plot) {
    const std::size_t columns = effect_view::column_count(plot.width);
    std::vector<Point> points;
    points.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        const float f = effect_view::column_frequency(float(j), plot.width);
        const double level_db = Equalizer::response_db(settings, f, effect_view::kViewRate_hz);
        points.push_back({plot.x + float(j), eq_level_y(plot, level_db)});
    }
    return points;
}

std::array<Point, kBandCount> eq_handles(const EqSettings& s, const PlotArea& plot) {
    const float frequencies[kBandCount] = {s.low_cut_hz, s.low_freq_hz, s.mid_freq_hz,
                                           s.high_freq_hz, s.high_cut_hz};
    // The cuts have no gain, so their handles sit on the 0 dB line at half height.
    const float gains[kBandCount] = {0.0f, s.low_gain_db, s.mid_gain_db, s.high_gain_db, 0.0f};
    std::array<Point, kBandCount> handles;
    for (std::size_t k = 0; k < kBandCount; ++k) {
        handles[k] = {effect_view::frequency_x(plot.x, plot.width, frequencies[k]),
                      eq_level_y(plot, gains[k])};
    }
    return handles;
}

bool eq_band_active(const EqParams& eq, std::size_t band) {
    auto gain_away = [](const ContinuousParameter& gain) {
        return std::fabs(gain.value()) > kFlatGain_db;
    };
    auto cut_inside = [](const ContinuousParameter& cut) {
        // The test uses the normalized position, not Hz, so it holds whatever the cut's range is;
        // 0.0005 at either end counts as idle.
        const float at = cut.base_normalized_value();
        return at > kCutLow && at < kCutHigh;
    };
    switch (band) {
    case 0:
        return cut_inside(eq.lcut);
    case 1:
        return gain_away(eq.lgain);
    case 2:
        return gain_away(eq.mgain);
    case 3:
        return gain_away(eq.hgain);
    case 4:
        return cut_inside(eq.hcut);
    default:
        // Any index past the last band is inactive.
        return false;
    }
}

} // namespace kelvar_ui::widgets::eq_curve
