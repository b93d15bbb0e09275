#pragma once

// The geometry of the distortion view, from the Distortion slot's own curves
// at 48 kHz: four areas inside an 8-pixel inset, "transfer" (the static
// shaping curve on a square plot at the left) and, stacked to its right,
// "in and out" (two cycles of a sine before and after shaping), "harmonics"
// (the first 15 harmonics of a shaped sine through the tone and presence
// stage) and "filters" (the low cut, the tone and presence, and the clean
// lows responses from +6 dB at the top to -36 dB at the bottom).

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kelvar_ui::widgets::distortion_view {

using platform::gui::Point;
using platform::gui::Rect;

inline constexpr std::size_t kHarmonicCount = 15;

// The settings the view draws, as the panel shows them.
struct DistortionValues {
    float drive = 1.0f;          // 1..20
    float tone = 0.5f;           // 0..1
    float bias = 0.0f;           // -1..1
    float low_cut_hz = 20.0f;    // Hz
    float presence_db = 0.0f;    // 0..12 dB
    float crossover_hz = 150.0f; // Hz
    float keep = 0.0f;           // 0..1
    std::uint8_t shape = 0;      // 0 soft, 1 hard, 2 fold

    friend bool operator==(const DistortionValues&, const DistortionValues&) = default;

    // Even harmonics are told apart (in cyan) once the bias leaves 0 by this.
    bool biased() const;
};

// Where the areas lie for a view's bounds; degenerate sizes are held at
// their minimums (inner size 1, transfer plot 20, waveform and filter areas
// 20 wide or high, no negative heights).
struct DistortionLayout {
    // Transfer: a square of side S at (px, py).
    float side = 20.0f;
    float px = 0.0f;
    float py = 0.0f;
    // The right-hand column: x and width shared by the three stacked areas.
    float wx = 0.0f;
    float ww = 20.0f;
    // "in and out": top and height.
    float wy = 0.0f;
    float wh = 0.0f;
    // "harmonics": top of its title row, bar area height, slot width, baseline.
    float hy = 0.0f;
    float hh = 0.0f;
    float unit = 0.0f;
    float base = 0.0f;
    // "filters": top and height.
    float fy = 0.0f;
    float fh = 20.0f;

    static DistortionLayout of(const Rect& bounds);
};

// 121 points of the transfer curve, input -1..1 left to right, the output
// clamped to -1..1 bottom to top.
std::vector<Point> transfer_curve(const DistortionValues& values, const DistortionLayout& layout);

// Two cycles of a sine across the waveform area, 121 points: the input, and
// the same through the shaper (clamped to -1..1) when `shaped`.
std::vector<Point> waveform(const DistortionValues& values, const DistortionLayout& layout,
                            bool shaped);

// The levels of harmonics 1..15 of a shaped full-scale sine (256 points per
// cycle, clamped to -1.1..1.1) at 440 Hz x h through the tone and presence stage.
std::array<float, kHarmonicCount> harmonic_levels(const DistortionValues& values);

// Harmonic h's bar (index h - 1), standing on the baseline, at least 1 x 1.
Rect harmonic_bar(const DistortionLayout& layout, std::size_t index, float level);

enum class FilterCurve : std::uint8_t { LowCut, TonePresence, CleanLows };

// A response curve of the filters area: one point every 2 pixels.
std::vector<Point> filter_curve(const DistortionValues& values, const DistortionLayout& layout,
                                FilterCurve curve);

} // namespace kelvar_ui::widgets::distortion_view
