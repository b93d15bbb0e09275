#pragma once

// The geometry of the delay taps view. The echo area (top) puts the dry tap
// and the repeats on a time axis: repeat n at n times the delay, at level
// feedback^n on a 48 dB scale, its colour moving from the accent toward blue
// the narrower the loop filter's pass band. The filter area (bottom) draws
// the delay's own loop filter response (at 48 kHz) for one and for three
// passes on a 20 Hz .. 20 kHz axis, +6 dB at the top to -36 dB at the
// bottom. The handles: the echo point on the first repeat (time sideways,
// feedback up and down) and a point on the one-pass curve at each cut.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "platform/gui_toolkit/colour.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvar_ui::widgets::delay_taps {

using effect_view::PlotArea;
using platform::gui::Colour;
using platform::gui::Point;
using platform::gui::Rect;

struct LoopCuts {
    float low_cut_hz = 20.0f;
    float high_cut_hz = 20000.0f;

    friend bool operator==(const LoopCuts&, const LoopCuts&) = default;
};

// What the view draws from.
struct TapsValues {
    float time_s = 0.3f;   // as the slot runs it (the synced time while synced)
    float feedback = 0.0f; // 0..0.95
    // The delay time parameter's largest plain value, with the echo point.
    std::optional<float> longest_time_s;
    // The cuts, with the filter area.
    std::optional<LoopCuts> cuts;

    friend bool operator==(const TapsValues&, const TapsValues&) = default;
};

struct TapsLayout {
    PlotArea plot;            // (x0, y0, W, H): the bounds less 8, at least 1 x 1
    float echo_height = 1.0f; // E: round(0.58 H) with a filter area, else H
    float baseline = 0.0f;    // B = y0 + E
    // (x0, F0, W, FH) = (x0, y0 + E + 32, W, max(H - E - 36, 1)), with a filter area.
    std::optional<PlotArea> loop;

    static TapsLayout of(const Rect& bounds, bool with_loop);
};

// t' = max(time, 1 ms), NaN as 1 ms, held below 1000 s so positions stay finite.
float held_time(float time_s);

// S: with the echo point max(T_max, 0.6) s, else min(max(0.6, 6.5 t'), 8) s.
float axis_span(const TapsValues& values);

// How fast the repeats turn blue: 0.12 + 0.5 clamp(1 - ln(hc / max(lc, 20)) / ln 1000, 0, 1)
// with a filter area, 0.12 without.
float tone_fade(const TapsValues& values);

// The loop filter's magnitude at f: feedback_filter_response of the cuts at 48 kHz.
float loop_magnitude(const LoopCuts& cuts, float frequency_hz);

// y of a magnitude after `passes` trips round the loop:
// F0 + FH clamp((passes x -20 log10(max(m, 1e-6)) + 6) / 42, 0, 1).
float loop_y(const PlotArea& loop, float magnitude, int passes);

// One point per pixel column o = 0 .. floor(W) - 1 at 20 x 1000^(o / W) Hz.
std::vector<Point> loop_curve(const PlotArea& loop, const LoopCuts& cuts, int passes);

// The dry tap's height, max(0.9 E, 1).
float dry_height(const TapsLayout& layout);

// A repeat: the top of its bar (the bar is 3 wide, centred on x) and its colour.
struct Repeat {
    Point top;
    float height = 1.0f;
    Colour colour;
};

// Repeats n = 1 .. 63 while the level is above 0, the tap lies within the
// plot and its level lies within the 48 dB scale.
std::vector<Repeat> repeats(const TapsValues& values, const TapsLayout& layout, Colour accent);

// Which parameters a handle moves; fixed at the press.
enum class TapsRole : std::uint8_t { Echo, LowCut, HighCut };

struct TapsHandle {
    TapsRole role = TapsRole::Echo;
    Point at;
};

// The echo point (with longest_time_s), then the low-cut and the high-cut
// point (with cuts), in that order.
std::vector<TapsHandle> taps_handles(const TapsValues& values, const TapsLayout& layout);

// What a pointer asks for while it drags. Time: the axis position of x,
// max(((x - x0) / W) max(T_max, 0.6), 0) s. Feedback: the level of y on the
// 48 dB scale, 10^((L - 1) 48 / 20) with L = clamp((B - y) / (0.9 E), 0, 1).
// Cut: 20 x 1000^clamp((x - x0) / W, 0, 1) Hz.
float echo_time_at(float longest_time_s, const TapsLayout& layout, float x);
float echo_feedback_at(const TapsLayout& layout, float y);
float cut_at(const TapsLayout& layout, float x);

} // namespace kelvar_ui::widgets::delay_taps
