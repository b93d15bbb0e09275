/*
 * Turns flanger settings into the response plot's geometry. comb_delays reads the sweep's phase
 * from the clock and derives four echo delays in samples at the view rate: the left and right
 * sides now, and the two ends of the sweep. comb_level_db asks the DSP comb response for a
 * magnitude and turns it into floored decibels. comb_curve samples that level across 0 to 10 kHz
 * and places each level with level_y. notch_readout turns the left delay into the notch spacing
 * text.
 */
#include "kelvar_ui/widgets/flanger_response/comb_curves.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/flanger/comb_response.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvar_ui::widgets::flanger_response {

namespace {

constexpr float kBottomRoom = 30.0f;
// The top of the plot is +18 dB and it spans 54 dB, so the bottom is -36 dB.
constexpr float kTop_db = 18.0f;
constexpr float kRange_db = 54.0f;
// The floor is -60 dB, which is below the plot's -36 dB bottom, so a deep notch clamps to the
// bottom edge instead of heading to minus infinity.
constexpr float kSmallestMagnitude = 0.001f;
constexpr float kTopFrequency_hz = 10000.0f;
// A point on every second pixel column.
constexpr std::size_t kPointSpacing = 2;
// A mix at or below this counts as dry.
constexpr float kDryMix = 0.001f;

} // namespace

effect_view::SweepPlot flanger_plot(const Rect& bounds) {
    return effect_view::SweepPlot::of(bounds, kBottomRoom);
}

float level_y(const PlotArea& plot, float level_db) {
    // Levels above +18 dB clamp to the top and levels below -36 dB clamp to the bottom; 0 dB lands
    // 18/54, one third of the height, down from the top.
    return plot.y + plot.height * clamp_unit((kTop_db - level_db) / kRange_db);
}

CombDelays comb_delays(const FlangerValues& values, double now_s) {
    using kelvar_dsp::effects::flanger_echo_delay;
    const float rate = effect_view::kViewRate_hz;
    // A clock reading that is not finite counts as time 0.
    const double now = std::isfinite(now_s) ? now_s : 0.0;
    // The phase is in cycles. For example, 0.25 Hz at 1 s gives a quarter cycle.
    const double left_phase = now * kelvar_dsp::dsp::finite_or_zero(values.rate_hz);
    // The right side's phase runs ahead of the left by phase_offset cycles.
    const double right_phase = left_phase + kelvar_dsp::dsp::finite_or_zero(values.phase_offset);
    const auto at = [&](float sweep) {
        return flanger_echo_delay(values.delay_ms, values.depth_ms, sweep, rate);
    };
    // Sweep values -1 and +1 are the two ends of the sweep; the tests read them as the shortest
    // and the longest delay.
    return {at(effect_view::sweep_value(left_phase, values.triangle)),
            at(effect_view::sweep_value(right_phase, values.triangle)), at(-1.0f), at(1.0f)};
}

float comb_level_db(const FlangerValues& values, float echo_delay, float frequency_hz) {
    const float magnitude = kelvar_dsp::effects::flanger_comb_response(
        echo_delay, values.feedback, values.mix, values.damp_hz, frequency_hz,
        effect_view::kViewRate_hz);
    // max(0.001, NaN) is 0.001: a magnitude that is not a number sits at the bottom.
    return 20.0f * std::log10(std::max(kSmallestMagnitude, magnitude));
}

std::vector<Point> comb_curve(const FlangerValues& values, const PlotArea& plot, float echo_delay) {
    // The last column, floor(plot.width), gets f = 10 kHz exactly; columns step by two from 0.
    const std::size_t last = effect_view::column_count(plot.width);
    std::vector<Point> points;
    points.reserve(last / kPointSpacing + 1);
    for (std::size_t x = 0; x <= last; x += kPointSpacing) {
        // For example, a 266-pixel plot gives x = 133 at 5 kHz.
        const float f = kTopFrequency_hz * float(x) / plot.width;
        points.push_back({plot.x + float(x), level_y(plot, comb_level_db(values, echo_delay, f))});
    }
    return points;
}

std::string notch_readout(const FlangerValues& values, float left_delay) {
    // Written as a negated comparison so that a NaN mix also counts as dry.
    if (!(values.mix > kDryMix)) {
        return "mix 0: dry, no comb";
    }
    char text[48];
    // The notch spacing is the view rate divided by the delay in samples: 48000 / 145 = 331.03,
    // which prints as "331".
    std::snprintf(text, sizeof text, "notches every %.0f Hz",
                  double(effect_view::kViewRate_hz / left_delay));
    return text;
}

} // namespace kelvar_ui::widgets::flanger_response
