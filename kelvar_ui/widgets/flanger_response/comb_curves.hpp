#pragma once

// The geometry of the flanger response view: the magnitude of the flanger's
// comb (its own comb response at 48 kHz) from 0 to 10 kHz on a linear axis,
// +18 dB at the top to -36 dB at the bottom, for the left and the right
// side at this moment of the sweep and for the two ends of the sweep.

#include "kelvar_ui/widgets/effect_view/animated_view.hpp"

#include <string>
#include <vector>

namespace kelvar_ui::widgets::flanger_response {

using effect_view::PlotArea;
using platform::gui::Point;
using platform::gui::Rect;

struct FlangerValues {
    float rate_hz = 0.25f;
    float depth_ms = 2.0f;
    float delay_ms = 3.0f;
    float feedback = 0.5f;
    float mix = 0.0f;
    float phase_offset = 0.5f; // cycles by which the right side leads
    float damp_hz = 20000.0f;  // 20000 and above: no damping
    bool triangle = false;

    friend bool operator==(const FlangerValues&, const FlangerValues&) = default;
};

// The plot leaves 30 pixels of the inner area below it.
effect_view::SweepPlot flanger_plot(const Rect& bounds);

// py + ph clamp((18 - level) / 54, 0, 1).
float level_y(const PlotArea& plot, float level_db);

// The comb's echo delays in samples at 48 kHz: the left side at the sweep's
// phase now x rate, the right side ahead of it by the phase offset, and the
// two ends of the sweep (a rate or offset that is not finite counts as 0).
struct CombDelays {
    float left = 2.0f;
    float right = 2.0f;
    float shortest = 2.0f;
    float longest = 2.0f;
};
CombDelays comb_delays(const FlangerValues& values, double now_s);

// 20 log10(max(|H|, 0.001)) dB at f for the echo delay.
float comb_level_db(const FlangerValues& values, float echo_delay, float frequency_hz);

// Points at x = 0, 2, 4, .. floor(pw) for f = 10000 x / pw Hz.
std::vector<Point> comb_curve(const FlangerValues& values, const PlotArea& plot, float echo_delay);

// "notches every 331 Hz" (48000 / D_L, no decimals), or with a mix at or
// below 0.001 "mix 0: dry, no comb".
std::string notch_readout(const FlangerValues& values, float left_delay);

} // namespace kelvar_ui::widgets::flanger_response
