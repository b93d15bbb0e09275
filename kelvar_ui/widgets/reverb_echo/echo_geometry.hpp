#pragma once

// Where the reverb echo view draws: the plot inside the panel, a centre line
// with the left channel's bars growing up from it and the right channel's
// down, two seconds across, and the pre-delay on that axis. A bin's bar is
// its peak in dB below the loudest bin over a 54 dB range.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "kelvar_ui/widgets/reverb_echo/echo_profile.hpp"

#include <vector>

namespace kelvar_ui::widgets::reverb_echo {

using effect_view::PlotArea;
using platform::gui::Point;
using platform::gui::Rect;

struct EchoLayout {
    PlotArea plot;         // (x0, y0, W, H): the bounds less 8 on every side, at least 1 x 1
    float centre_y = 0.0f; // cy = y0 + H / 2
    float half = 0.0f;     // the tallest bar, H / 2 - 6 (no bars below 0)

    static EchoLayout of(const Rect& bounds);
};

// clamp(1 + 20 log10(level / peak) / 54, 0, 1); 0 unless both are above 0.
float bar_height(float level, float peak);

// The bin of pixel column c of n: min(c x 480 / n, 479) in whole numbers.
std::size_t column_bin(std::size_t column, std::size_t columns);

// One 1-pixel bar per column and channel, only those taller than half a pixel.
struct EchoBars {
    std::vector<Rect> left;
    std::vector<Rect> right;
};
EchoBars echo_bars(const EchoProfile& profile, const EchoLayout& layout);

// The pre-delay on the two-second axis: x0 + W clamp(pre-delay / 2, 0, 1)
// (NaN at the left edge); the handle sits there on the centre line.
float pre_delay_x(const EchoLayout& layout, float pre_delay_s);
Point pre_delay_handle(const EchoLayout& layout, float pre_delay_s);

// The pre-delay a pointer at x asks for: 2 (x - x0) / W seconds, not below 0.
float pre_delay_at(const EchoLayout& layout, float x);

} // namespace kelvar_ui::widgets::reverb_echo
