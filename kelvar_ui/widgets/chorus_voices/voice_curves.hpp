#pragma once

// The geometry of the chorus voices view: the delay each chorus voice reads
// at over the last three seconds, 0 ms at the bottom of the plot to 40 ms at
// its top, the newest point at the right edge. Each voice sweeps by the
// chorus's own sweep (sine or triangle, the voices a phase step apart) about
// the base delay, as deep as the chorus lets it (never below one sample at
// the 48 kHz the views run at), coloured by its place in the stereo field.

#include "kelvar_ui/widgets/effect_view/animated_view.hpp"
#include "platform/gui_toolkit/colour.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvar_ui::widgets::chorus_voices {

using effect_view::PlotArea;
using platform::gui::Colour;
using platform::gui::Point;
using platform::gui::Rect;

struct ChorusValues {
    float rate_hz = 0.6f;
    float depth_ms = 4.0f;
    float delay_ms = 12.0f;
    float spread = 1.0f;
    float phase_step = 0.25f; // cycles between neighbouring voices
    float tone_hz = 20000.0f; // 20000 and above: the tone filter is off
    float drift = 0.0f;
    std::uint8_t voices = 2;
    bool triangle = false;

    friend bool operator==(const ChorusValues&, const ChorusValues&) = default;
};

// The plot leaves 22 pixels of the inner area below it.
effect_view::SweepPlot chorus_plot(const Rect& bounds);

// py + ph (1 - d / 40).
float delay_y(const PlotArea& plot, float delay_ms);

// What the chorus does with the delay and depth, in ms: the base delay as
// its line holds it (NaN 0), the depth held to what keeps every voice at or
// above one sample, and the drift's swing, 1.6 ms x drift within what the
// depth leaves of that headroom (0 without drift).
struct ChorusSweep {
    float delay_ms = 0.0f;
    float depth_ms = 0.0f;
    float drift_ms = 0.0f;

    friend bool operator==(const ChorusSweep&, const ChorusSweep&) = default;
};
ChorusSweep chorus_sweep(const ChorusValues& values);

// 1 for 0 voices, at most 4.
int voice_count(std::uint8_t voices);

// The colour of voice i of n: colour_a + clamp((o + 1) / 2, 0, 1)
// (colour_b - colour_a) on all four channels, o its stereo position.
Colour voice_colour(Colour colour_a, Colour colour_b, int voice, int count, float spread);

// Voice i at the moment `now_s`: points k = 0 .. floor(pw) / 3 at
// x = px + 3k, for the time now - (1 - 3k / pw) 3 s and the phase
// i x phase step + time x rate (a rate that is not finite stands still).
std::vector<Point> voice_curve(const ChorusValues& values, const PlotArea& plot, int voice,
                               double now_s);

// The rows the voices' curves take, from the longest delay they sweep to
// (top) to the shortest (bottom), widened by the newest points' dots.
struct VoiceRows {
    float top = 0.0f;
    float bottom = 0.0f;
};
VoiceRows voice_rows(const ChorusValues& values, const PlotArea& plot);

// What the curves leave of the plot's width: the room above them from the
// plot's top, and the room below them down to the inner area's bottom (the
// strip under the plot included). A room the curves fill is 0 high.
struct FreeRooms {
    Rect above;
    Rect below;
};
FreeRooms free_rooms(const ChorusValues& values, const effect_view::SweepPlot& layout);

// The wet tone inset's box, 130 wide and 8 in from the plot's right edge,
// where the curves are not: 50 high, 6 below the plot's top while the room
// above the curves holds it, else at the bottom of the room below them; when
// neither holds it, in the taller room as high as that room allows (at
// least 30); none when neither room holds 30.
std::optional<Rect> tone_inset(const ChorusValues& values, const effect_view::SweepPlot& layout);

} // namespace kelvar_ui::widgets::chorus_voices
