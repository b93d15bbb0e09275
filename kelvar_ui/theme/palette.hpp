#pragma once

// The editor's named colours and shades (opaque, each channel k / 255), and
// the colour mixing and gradient helpers the looks are built from.

#include "platform/gui_toolkit/colour.hpp"

#include <initializer_list>

namespace kelvar_ui::theme {

using platform::gui::Colour;
using platform::gui::ColourStop;
using platform::gui::Gradient;

inline constexpr Colour TEXT_PRIMARY = Colour::rgb8(233, 235, 238);
inline constexpr Colour TEXT_SECONDARY = Colour::rgb8(154, 160, 168);
inline constexpr Colour TEXT_DIM = Colour::rgb8(90, 96, 104);
inline constexpr Colour GREY_MID = Colour::rgb8(126, 132, 140);
inline constexpr Colour BORDER = Colour::rgb8(58, 63, 70);
inline constexpr Colour SURFACE = Colour::rgb8(36, 40, 45);
inline constexpr Colour SURFACE_DARK = Colour::rgb8(28, 31, 35);
inline constexpr Colour ACCENT = Colour::rgb8(255, 138, 61);
inline constexpr Colour ACCENT_CYAN = Colour::rgb8(34, 201, 220);
inline constexpr Colour ACCENT_BLUE = Colour::rgb8(106, 157, 234);
inline constexpr Colour ACCENT_RED = Colour::rgb8(203, 99, 109);

inline constexpr Colour RAISED_TOP = Colour::rgb8(38, 42, 48);
inline constexpr Colour RAISED_BOTTOM = Colour::rgb8(27, 30, 34);
inline constexpr Colour WELL_FILL = Colour::rgb8(14, 15, 17);
inline constexpr Colour PANEL_FILL = Colour::rgb8(10, 11, 13);
inline constexpr Colour EDGE_DARK = Colour::rgb8(5, 5, 6);
inline constexpr Colour TITLE_FILL = Colour::rgb8(17, 19, 22);
inline constexpr Colour PANEL_LOW = Colour::rgb8(21, 23, 26);

// Black at alpha 0: the "transparent" of every gradient here.
inline constexpr Colour CLEAR{0.0f, 0.0f, 0.0f, 0.0f};

// a + clamp(t, 0, 1) (b - a) on all four channels.
Colour mix_colour(Colour a, Colour b, float t);
// Towards opaque white by t.
Colour lighten(Colour c, float t);

// Gradients over the filled box, top to bottom and left to right; offsets
// are clamped to 0..1 and at most eight stops are kept, in the order given.
Gradient vertical_gradient(std::initializer_list<ColourStop> stops);
Gradient horizontal_gradient(std::initializer_list<ColourStop> stops);

} // namespace kelvar_ui::theme
