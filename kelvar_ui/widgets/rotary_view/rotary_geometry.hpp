#pragma once

// The geometry of the rotary view, a top view of the rotary speaker: the
// rotor on the left, the two microphones to its right at the distance (in
// metres) and at plus and minus half the spread angle. The drawing is
// scaled to fit, spanning from 0.38 m left of the rotor to a little past the
// microphones, centred in the view's 8-pixel inset.

#include "kelvar_dsp/shared_values.hpp"
#include "platform/gui_toolkit/geometry.hpp"

#include <array>
#include <optional>

namespace kelvar_ui::widgets::rotary_view {

using platform::gui::Point;
using platform::gui::Rect;

// Where the rotor sits and how large a metre is.
struct RotaryGeometry {
    float cx = 0.0f;
    float cy = 0.0f;
    float scale = 1.0f; // pixels per metre
    float b = 0.27f;    // half the drawing's height, metres

    friend bool operator==(const RotaryGeometry&, const RotaryGeometry&) = default;
};

// The distance held within 0.4..2 m and the spread within 0..180 degrees
// (NaN at their low ends), as the view draws them.
float held_distance_m(float distance_m);
float held_spread_deg(float spread_deg);

RotaryGeometry rotary_geometry(const Rect& bounds, float distance_m, float spread_deg);

// Microphone 0 below the rotor's axis (the positive half angle), 1 above.
std::array<Point, 2> microphones(const RotaryGeometry& g, float distance_m, float spread_deg);

// The settings a microphone dragged to p stands for: its distance from the
// rotor, and twice its angle off the rotor's axis (180 degrees left of it).
struct MicrophoneSetting {
    float distance_m = 0.0f;
    float spread_deg = 0.0f;
};
MicrophoneSetting microphone_setting(const RotaryGeometry& g, Point p);

// The horn and drum phases (fractions of a turn) the audio thread published
// in the rotary array, when it holds both and they are finite.
struct RotorPhases {
    float horn = 0.0f;
    float drum = 0.0f;
};
std::optional<RotorPhases> published_rotor_phases(const kelvar_dsp::SharedValues& rotary);

// The tip of a rotor's pointer: `radius_m` out at the phase's angle
// (0 at 3 o'clock, turning clockwise).
Point rotor_tip(const RotaryGeometry& g, float phase, float radius_m);

} // namespace kelvar_ui::widgets::rotary_view
