/*
 * Computes every point and rectangle the distortion view draws, using the Distortion slot's own
 * transfer, tone, low cut and crossover functions. DistortionLayout::of places the four areas from
 * the bounds. Each curve function then takes that layout with the values and returns points in
 * view coordinates, so the layout must come from the same bounds that are painted. The functions
 * keep no state of their own. harmonic_levels supplies the levels that harmonic_bar scales into
 * the harmonics area.
 */
#include "kelvar_ui/widgets/distortion_view/distortion_geometry.hpp"

#include "kelvar_dsp/effects/distortion/distortion_view.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_ui::widgets::distortion_view {

namespace dist = kelvar_dsp::effects::distortion;

namespace {

constexpr float kInset = 8.0f;
constexpr float kBiasThreshold = 0.01f;
constexpr int kCurvePoints = 121;
constexpr int kCyclePoints = 256;
constexpr float kHarmonicBase_hz = 440.0f;
constexpr float kHarmonicFullBar = 1.3f;
// The filters area: +6 dB at the top, 42 dB down to its bottom.
constexpr float kFilterTop_db = 6.0f;
constexpr float kFilterSpan_db = 42.0f;
constexpr float kFloorMagnitude = 1e-6f;
constexpr float kPi = std::numbers::pi_v<float>;

float shaped(const DistortionValues& v, float x) {
    // Every curve goes through the slot's transfer function with the panel's shape, drive and
    // bias.
    return dist::distortion_transfer(dist::dist_shape(v.shape), v.drive, v.bias, x);
}

} // namespace

bool DistortionValues::biased() const {
    // The test is strictly above 0.01, so a bias of exactly 0.01 counts as unbiased.
    return std::fabs(bias) > kBiasThreshold;
}

DistortionLayout DistortionLayout::of(const Rect& bounds) {
    const effect_view::PlotArea inner = effect_view::PlotArea::inset(bounds, kInset);
    const float iw = inner.width;
    const float ih = inner.height;
    DistortionLayout l;
    // The square is the inner height less 24, or 40% of the inner width if that is smaller, and
    // never below 20. For 520 x 260 bounds the inner area is 504 x 244, so min(220, 201.6) gives
    // 201.6, centred vertically at py 29.2.
    l.side = std::max(20.0f, std::min(ih - 24.0f, 0.4f * iw));
    l.px = bounds.x + 16.0f;
    l.py = inner.y + (ih - l.side) / 2.0f;
    // The right-hand column starts 24 past the square and ends 8 short of the inner right edge. ww
    // is held at 20, so on tiny views the column can reach past the bounds.
    l.wx = l.px + l.side + 24.0f;
    l.ww = std::max(20.0f, inner.right() - l.wx - 8.0f);
    l.wy = bounds.y + 22.0f;
    // The stacked areas share the inner height less 12: 22% goes to the waveform and 26% to the
    // bars. A height of 232 gives wh 51.04 and hh 60.32.
    l.wh = std::max(0.0f, 0.22f * (ih - 12.0f));
    l.hy = l.wy + l.wh + 24.0f;
    l.hh = std::max(0.0f, 0.26f * (ih - 12.0f));
    // The column is split into 15 equal slots, 17.49 each when it is 262.4 wide. base is the
    // bottom line the bars stand on.
    l.unit = l.ww / float(kHarmonicCount);
    l.base = l.hy + l.hh;
    l.fy = l.base + 34.0f;
    // The filters area gets what remains down to 14 above the inner bottom, and at least 20 even
    // when that runs past the bounds.
    l.fh = std::max(20.0f, inner.bottom() - l.fy - 14.0f);
    return l;
}

std::vector<Point> transfer_curve(const DistortionValues& values, const DistortionLayout& l) {
    std::vector<Point> points;
    points.reserve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // i from 0 to 120 maps to input -1..1 in steps of 1/60. i 60 is input 0 at the square's
        // centre, and i 90 is input 0.5 at px + 0.75 side.
        const float u = float(i) / 60.0f - 1.0f;
        const float v = effect_view::clamp_to(shaped(values, u), -1.0f, 1.0f);
        points.push_back(
            {l.px + l.side * (u + 1.0f) / 2.0f, l.py + l.side * (1.0f - (v + 1.0f) / 2.0f)});
    }
    return points;
}

std::vector<Point> waveform(const DistortionValues& values, const DistortionLayout& l,
                            bool through_shaper) {
    std::vector<Point> points;
    points.reserve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // The phase runs from 0 to 4π over i 0..120, which is two full cycles; i 15 is the first
        // +1 peak. The 0.45 wh amplitude keeps each peak 5% of the height inside the area.
        float s = std::sin(4.0f * kPi * float(i) / 120.0f);
        if (through_shaper) {
            s = effect_view::clamp_to(shaped(values, s), -1.0f, 1.0f);
        }
        points.push_back({l.wx + l.ww * float(i) / 120.0f, l.wy + l.wh / 2.0f - 0.45f * l.wh * s});
    }
    return points;
}

std::array<float, kHarmonicCount> harmonic_levels(const DistortionValues& values) {
    std::array<float, kCyclePoints> cycle;
    for (int k = 0; k < kCyclePoints; ++k) {
        // The table holds exactly one cycle, so each harmonic falls on a whole DFT bin.
        const float x = std::sin(2.0f * kPi * float(k) / float(kCyclePoints));
        cycle[std::size_t(k)] = effect_view::clamp_to(shaped(values, x), -1.1f, 1.1f);
    }
    std::array<float, kHarmonicCount> levels;
    for (std::size_t h = 1; h <= kHarmonicCount; ++h) {
        double re = 0.0;
        double im = 0.0;
        for (int k = 0; k < kCyclePoints; ++k) {
            // This is DFT bin h, summed in double. Twice its magnitude over N gives harmonic h's
            // peak amplitude, so an unshaped full-scale sine gives 1 at h 1 and 0 for every other
            // harmonic.
            const double phase = 2.0 * std::numbers::pi * double(k) * double(h) / kCyclePoints;
            re += cycle[std::size_t(k)] * std::cos(phase);
            im += cycle[std::size_t(k)] * std::sin(phase);
        }
        const float amplitude = float(2.0 * std::hypot(re, im) / kCyclePoints);
        // Each amplitude is weighted by the tone and presence response at 440 Hz times h, which is
        // 6600 Hz for h 15.
        levels[h - 1] = amplitude * dist::distortion_tone_response(values.tone, values.presence_db,
                                                                   kHarmonicBase_hz * float(h),
                                                                   effect_view::kViewRate_hz);
    }
    return levels;
}

Rect harmonic_bar(const DistortionLayout& l, std::size_t index, float level) {
    const float height =
        std::max(1.0f, effect_view::clamp_to(level / kHarmonicFullBar, 0.0f, 1.0f) * l.hh);
    // Each slot leaves 2 pixels on either side of its bar, with a width of at least 1.
    return {l.wx + float(index) * l.unit + 2.0f, l.base - height, std::max(1.0f, l.unit - 4.0f),
            height};
}

std::vector<Point> filter_curve(const DistortionValues& values, const DistortionLayout& l,
                                FilterCurve curve) {
    const std::size_t columns = effect_view::column_count(l.ww);
    std::vector<Point> points;
    points.reserve(columns / 2 + 1);
    // Only every second pixel column gets a point, so half the columns plus one covers an odd
    // count.
    for (std::size_t o = 0; o < columns; o += 2) {
        const float f = effect_view::column_frequency(float(o), l.ww);
        float magnitude = 0.0f;
        switch (curve) {
        case FilterCurve::LowCut:
            magnitude =
                dist::low_cut_response(values.low_cut_hz, f, effect_view::kViewRate_hz).magnitude;
            break;
        case FilterCurve::TonePresence:
            magnitude = dist::distortion_tone_response(values.tone, values.presence_db, f,
                                                       effect_view::kViewRate_hz);
            break;
        // keep scales the crossover's low band, so keep 0 gives magnitude 0 and the curve lies at
        // the floor.
        case FilterCurve::CleanLows:
            magnitude =
                values.keep *
                dist::crossover_response(values.crossover_hz, f, effect_view::kViewRate_hz).low;
            break;
        }
        // The 1e-6 floor puts a zero magnitude at -120 dB instead of taking log10 of 0.
        const float level_db = 20.0f * std::log10(std::max(kFloorMagnitude, magnitude));
        // Decibels map linearly down the area: +6 dB sits at fy, 0 dB at fh/7, and -36 dB or lower
        // at fy + fh.
        points.push_back(
            {l.wx + float(o),
             l.fy + l.fh * effect_view::clamp_to((kFilterTop_db - level_db) / kFilterSpan_db, 0.0f,
                                                 1.0f)});
    }
    return points;
}

} // namespace kelvar_ui::widgets::distortion_view
