/*
 * Turns chorus settings into geometry for the voices view. chorus_sweep reduces the delay, depth
 * and drift to what the chorus holds in samples at the views' rate, and the curve, row and room
 * functions all start from its result. voice_curve samples one voice's sweep back over the history
 * window into points. voice_rows bounds those curves vertically, free_rooms turns the bounds into
 * the empty strips above and below them, and tone_inset picks a box in one of those strips.
 */
#include "kelvar_ui/widgets/chorus_voices/voice_curves.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/effects/chorus/voice_pan.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::chorus_voices {

namespace {

constexpr float kBottomRoom = 22.0f;
constexpr float kTopDelay_ms = 40.0f;
// The chorus's line: 45 ms, less the last sample of its interpolated read.
constexpr float kLongestDelay_ms = 45.0f;
constexpr float kDriftRange_ms = 1.6f;
constexpr float kHistory_s = 3.0f;
constexpr std::size_t kPointSpacing = 3;
constexpr float kToneInsetWidth = 130.0f;
constexpr float kToneInsetHeight = 50.0f;
constexpr float kToneInsetLeast = 30.0f;
constexpr float kToneInsetMargin = 8.0f;
constexpr float kToneInsetTop = 6.0f;
// Between the inset and the curves it keeps clear of.
constexpr float kToneInsetClearance = 4.0f;
// The newest point's dot (3.5) and half a stroke reach past a curve's points.
constexpr float kCurveReach = 4.5f;

} // namespace

effect_view::SweepPlot chorus_plot(const Rect& bounds) {
    return effect_view::SweepPlot::of(bounds, kBottomRoom);
}

float delay_y(const PlotArea& plot, float delay_ms) {
    // Delays are not clamped here, so a delay beyond 40 ms lands above the plot's top. With a plot
    // at y 0 that is 100 high, 10 ms gives 100 × (1 − 0.25) = 75.
    return plot.y + plot.height * (1.0f - delay_ms / kTopDelay_ms);
}

ChorusSweep chorus_sweep(const ChorusValues& values) {
    using kelvar_dsp::dsp::clamped_or;
    // As the chorus holds them, in samples at the views' rate: the sweep
    // never takes a voice below one sample, the drift stays within what is
    // left of that headroom.
    const float samples_per_ms = effect_view::kViewRate_hz / 1000.0f;
    // Worked at 48 kHz: 12 ms is 576 samples, so the headroom is 575. A 4 ms depth is 192 samples
    // and stays. A drift of 0.5 asks 0.8 ms, 38.4 samples, under the 383 left. The result is 12, 4
    // and 0.8 ms.
    const float base =
        clamped_or(values.delay_ms * samples_per_ms, 0.0f, kLongestDelay_ms * samples_per_ms, 0.0f);
    // Keeps base − depth at or above one sample. A base under one sample leaves no headroom, so
    // depth and swing both come out 0.
    const float headroom = std::max(base - 1.0f, 0.0f);
    const float depth = clamped_or(values.depth_ms * samples_per_ms, 0.0f, headroom, 0.0f);
    const float drift = clamped_or(values.drift, 0.0f, 1.0f, 0.0f);
    // Never negative, because depth was already clamped to the headroom.
    const float swing = std::min(drift * kDriftRange_ms * samples_per_ms, headroom - depth);
    return {base / samples_per_ms, depth / samples_per_ms, swing / samples_per_ms};
}

int voice_count(std::uint8_t voices) {
    // Zero voices still draws one, and counts past the chorus's maximum are cut to it.
    return voices == 0 ? 1 : std::min<int>(voices, kelvar_dsp::effects::kChorusMaxVoices);
}

Colour voice_colour(Colour colour_a, Colour colour_b, int voice, int count, float spread) {
    const float position =
        kelvar_dsp::effects::voice_spread_offset(static_cast<std::uint8_t>(count), voice, spread);
    // A position of −1 gives colour_a and +1 gives colour_b. The clamp holds anything past either
    // end at that colour.
    return theme::mix_colour(colour_a, colour_b, clamp_unit((position + 1.0f) / 2.0f));
}

std::vector<Point> voice_curve(const ChorusValues& values, const PlotArea& plot, int voice,
                               double now_s) {
    const ChorusSweep sweep = chorus_sweep(values);
    const double rate = std::isfinite(values.rate_hz) ? values.rate_hz : 0.0;
    const double offset = double(voice) * kelvar_dsp::dsp::finite_or_zero(values.phase_step);
    const double now = std::isfinite(now_s) ? now_s : 0.0;
    // One point every 3 pixels, and the loop below is inclusive, so x reaches 3 × last.
    const std::size_t last = effect_view::column_count(plot.width) / kPointSpacing;
    std::vector<Point> points;
    points.reserve(last + 1);
    for (std::size_t k = 0; k <= last; ++k) {
        const float x = float(k * kPointSpacing);
        // The right edge (x = width) is now, and x = 0 is the history length, 3 s, earlier.
        const double time = now - (1.0 - double(x) / double(plot.width)) * kHistory_s;
        const float swing = effect_view::sweep_value(offset + time * rate, values.triangle);
        points.push_back({plot.x + x, delay_y(plot, sweep.delay_ms + sweep.depth_ms * swing)});
    }
    return points;
}

VoiceRows voice_rows(const ChorusValues& values, const PlotArea& plot) {
    const ChorusSweep sweep = chorus_sweep(values);
    // A longer delay sits higher, so the top row comes from delay + depth, pushed up by the dot's
    // reach, and the bottom row from delay − depth, pushed down.
    return {delay_y(plot, sweep.delay_ms + sweep.depth_ms) - kCurveReach,
            delay_y(plot, sweep.delay_ms - sweep.depth_ms) + kCurveReach};
}

FreeRooms free_rooms(const ChorusValues& values, const effect_view::SweepPlot& layout) {
    const PlotArea& p = layout.plot;
    const VoiceRows rows = voice_rows(values, p);
    // Both rows are held between the plot's top and the inner area's bottom, so neither room's
    // height goes negative.
    const float above_bottom = std::clamp(rows.top, p.y, layout.inner.bottom());
    const float below_top = std::clamp(rows.bottom, p.y, layout.inner.bottom());
    return {{p.x, p.y, p.width, above_bottom - p.y},
            {p.x, below_top, p.width, layout.inner.bottom() - below_top}};
}

std::optional<Rect> tone_inset(const ChorusValues& values, const effect_view::SweepPlot& layout) {
    const FreeRooms rooms = free_rooms(values, layout);
    // The same x is used in both rooms: the inset's right edge sits the margin in from the plot's
    // right edge.
    const float x = layout.plot.right() - kToneInsetWidth - kToneInsetMargin;
    // How high an inset each room holds: below the top margin and clear of
    // the curves above, or clear of the curves below.
    const float above = rooms.above.height - kToneInsetTop - kToneInsetClearance;
    const float below = rooms.below.height - kToneInsetClearance;
    const auto in_above = [&](float height) {
        return Rect{x, rooms.above.y + kToneInsetTop, kToneInsetWidth, height};
    };
    const auto in_below = [&](float height) {
        return Rect{x, rooms.below.bottom() - height, kToneInsetWidth, height};
    };
    // The full height is tried above first, then below. Only then is the taller room's own height
    // taken. For example, above 40 and below 35 gives a 40-high inset above, while 25 and 20 give
    // none.
    if (above >= kToneInsetHeight) {
        return in_above(kToneInsetHeight);
    }
    if (below >= kToneInsetHeight) {
        return in_below(kToneInsetHeight);
    }
    if (std::max(above, below) < kToneInsetLeast) {
        return std::nullopt;
    }
    return above >= below ? in_above(above) : in_below(below);
}

} // namespace kelvar_ui::widgets::chorus_voices
