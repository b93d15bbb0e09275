/*
 * Turns delay values into plot geometry and back. TapsLayout splits the inset bounds into an echo
 * area over an optional filter area, and the repeat and handle builders place taps and handles
 * from TapsValues. The pointer mappings at the end turn positions back into times, feedbacks and
 * cuts. Times run linearly along an axis whose span axis_span picks, and levels fill a 48 dB range
 * in which full level is 0.9 of the echo area. The filter area plots the loop filter's loss in dB
 * for a given number of passes, and min/max clamps keep NaN or infinite inputs from reaching
 * positions.
 */
#include "kelvar_ui/widgets/delay_taps/taps_geometry.hpp"

#include "kelvar_dsp/effects/delay/feedback_filter.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::delay_taps {

namespace {

constexpr float kInset = 8.0f;
constexpr float kEchoShare = 0.58f;
constexpr float kLoopGap = 32.0f; // from the echo area to the filter area's top
// The filter area gets what is left of the plot height under the echo area, less this loss, which
// includes the 32 px gap: 220 - 128 - 36 = 56.
constexpr float kLoopLoss = 36.0f;
constexpr float kShortestTime_s = 0.001f;
constexpr float kLongestTime_s = 1000.0f;
constexpr float kShortestSpan_s = 0.6f;
constexpr float kLongestSyncedSpan_s = 8.0f;
// A synced span is 6.5 times the delay time, held between 0.6 and 8 s.
constexpr float kSyncedSpanPerTime = 6.5f;
constexpr float kTallest = 0.9f; // of the echo area
constexpr float kRange_db = 48.0f;
constexpr float kLoudestFeedback = 0.99f;
constexpr int kMostRepeats = 63;
constexpr float kLeastFade = 0.12f;
constexpr float kFadeRange = 0.5f;
// Each repeat moves tone_fade x 0.4 of the way from the accent to blue.
constexpr float kBlueningPerFade = 0.4f;
// The log ratio of a fully open loop: a band this wide fades least.
constexpr float kAxisLogSpan = 6.9077554f; // ln 1000
constexpr float kLoopTop_db = 6.0f;
constexpr float kLoopRange_db = 42.0f;
constexpr float kSmallestMagnitude = 1e-6f;

// clamp(1 + 20 log10(level) / 48, 0, 1): 1 at full level, 0 at 48 dB down.
float level_norm(float level) {
    return clamp_unit(1.0f + 20.0f * std::log10(level) / kRange_db);
}

} // namespace

TapsLayout TapsLayout::of(const Rect& bounds, bool with_loop) {
    TapsLayout l;
    l.plot = PlotArea::inset(bounds, kInset);
    // 0.58 x 220 = 127.6 rounds to 128.
    l.echo_height = with_loop ? std::round(kEchoShare * l.plot.height) : l.plot.height;
    l.baseline = l.plot.y + l.echo_height;
    if (with_loop) {
        l.loop = PlotArea{l.plot.x, l.baseline + kLoopGap, l.plot.width,
                          std::max(1.0f, l.plot.height - l.echo_height - kLoopLoss)};
    }
    return l;
}

float held_time(float time_s) {
    // max(0.001, NaN) is 0.001.
    return std::min(std::max(kShortestTime_s, time_s), kLongestTime_s);
}

float axis_span(const TapsValues& values) {
    // Unsynced, the span is the longest time held to 0.6 .. 1000 s, so a 0.1 s longest time gives
    // 0.6 s and a NaN one also gives 0.6 s.
    if (values.longest_time_s) {
        return std::min(std::max(kShortestSpan_s, *values.longest_time_s), kLongestTime_s);
    }
    // Synced: 0.5 s gives 3.25 s, and 1.5 s gives 9.75 s, held to 8 s. A NaN time becomes 1 ms,
    // giving 0.0065 s, raised to 0.6 s.
    return std::min(std::max(kShortestSpan_s, kSyncedSpanPerTime * held_time(values.time_s)),
                    kLongestSyncedSpan_s);
}

float tone_fade(const TapsValues& values) {
    if (!values.cuts) {
        return kLeastFade;
    }
    // 20 .. 20000 Hz gives ln 1000, so the fade is 0.12; 200 .. 2000 Hz gives 0.12 + 1/3; crossed
    // cuts give a negative band, which clamps to the full 0.62.
    const float band = std::log(values.cuts->high_cut_hz /
                                std::max(effect_view::kAxisLow_hz, values.cuts->low_cut_hz));
    return kLeastFade + kFadeRange * clamp_unit(1.0f - band / kAxisLogSpan);
}

float loop_magnitude(const LoopCuts& cuts, float frequency_hz) {
    using namespace kelvar_dsp::effects;
    const float rate = effect_view::kViewRate_hz;
    return feedback_filter_response(feedback_filter_coefs(cuts.low_cut_hz, cuts.high_cut_hz, rate),
                                    frequency_hz, rate);
}

float loop_y(const PlotArea& loop, float magnitude, int passes) {
    // A zero or NaN magnitude floors at 1e-6 and lands at the area's bottom. A magnitude of 4 lies
    // above the top and clamps to it. 0 dB sits 6/42, a seventh, down the area: 198 + 8 = 206.
    const float loss_db = -20.0f * std::log10(std::max(kSmallestMagnitude, magnitude));
    return loop.y +
           loop.height * clamp_unit((float(passes) * loss_db + kLoopTop_db) / kLoopRange_db);
}

std::vector<Point> loop_curve(const PlotArea& loop, const LoopCuts& cuts, int passes) {
    const std::size_t columns = effect_view::column_count(loop.width);
    std::vector<Point> points;
    points.reserve(columns);
    for (std::size_t o = 0; o < columns; ++o) {
        const float f = effect_view::column_frequency(float(o), loop.width);
        points.push_back({loop.x + float(o), loop_y(loop, loop_magnitude(cuts, f), passes)});
    }
    return points;
}

float dry_height(const TapsLayout& layout) {
    return std::max(kTallest * layout.echo_height, 1.0f);
}

std::vector<Repeat> repeats(const TapsValues& values, const TapsLayout& layout, Colour accent) {
    const float t = held_time(values.time_s);
    const float span = axis_span(values);
    const float fade = tone_fade(values);
    // max(0, NaN) is 0: a NaN feedback has no repeats.
    const float feedback = std::min(std::max(0.0f, values.feedback), kLoudestFeedback);
    const PlotArea& p = layout.plot;
    std::vector<Repeat> taps;
    for (int n = 1; n <= kMostRepeats; ++n) {
        const float level = std::pow(feedback, float(n));
        const float x = p.x + p.width * float(n) * t / span;
        const float norm = level_norm(level);
        // Stops at a zero or NaN level, at a tap past the right edge, or at 48 dB down. With 0.3 s
        // on a 2 s axis the seventh tap would lie at 448 > 428. With feedback 0.5 the eighth is
        // 48.2 dB down.
        if (!(level > 0.0f) || x > p.right() || !(norm > 0.0f)) {
            break;
        }
        const float height = std::max(kTallest * layout.echo_height * norm, 1.0f);
        // A fade of 0.12 adds 0.048 per repeat and reaches full blue at repeat 21; a fade of 0.62
        // adds 0.248 and reaches it at repeat 5.
        const float blue = clamp_unit(float(n) * fade * kBlueningPerFade);
        taps.push_back(
            {{x, layout.baseline - height},
             height,
             theme::mix_colour(accent, theme::ACCENT_BLUE, blue).with_alpha(0.35f + 0.65f * norm)});
    }
    return taps;
}

std::vector<TapsHandle> taps_handles(const TapsValues& values, const TapsLayout& layout) {
    std::vector<TapsHandle> handles;
    const PlotArea& p = layout.plot;
    // The echo point exists only with a longest time, so it is missing when the delay is synced.
    if (values.longest_time_s) {
        const float x = p.x + p.width * held_time(values.time_s) / axis_span(values);
        const float norm =
            values.feedback > 0.0f ? level_norm(std::min(values.feedback, kLoudestFeedback)) : 0.0f;
        const float rise = std::max(norm * layout.echo_height * kTallest, 1.0f);
        handles.push_back({TapsRole::Echo, {x, layout.baseline - rise}});
    }
    // The cut points need both the cuts and a filter area. They sit at their cut frequency on the
    // one-pass curve.
    if (values.cuts && layout.loop) {
        for (const auto& [role, f] : {std::pair{TapsRole::LowCut, values.cuts->low_cut_hz},
                                      std::pair{TapsRole::HighCut, values.cuts->high_cut_hz}}) {
            handles.push_back({role,
                               {effect_view::frequency_x(p.x, p.width, f),
                                loop_y(*layout.loop, loop_magnitude(*values.cuts, f), 1)}});
        }
    }
    return handles;
}

float echo_time_at(float longest_time_s, const TapsLayout& layout, float x) {
    const float span = std::max(kShortestSpan_s, longest_time_s);
    // A pointer at 88 on a 2 s span gives 60 / 400 x 2 = 0.3 s; left of the plot it gives 0.
    return std::max(0.0f, (x - layout.plot.x) / layout.plot.width * span);
}

float echo_feedback_at(const TapsLayout& layout, float y) {
    // The tallest tap height maps to feedback 1. The baseline or below maps to 10^-2.4 = 0.003981.
    const float level = clamp_unit((layout.baseline - y) / (kTallest * layout.echo_height));
    return std::pow(10.0f, (level - 1.0f) * kRange_db / 20.0f);
}

float cut_at(const TapsLayout& layout, float x) {
    // The pointer is clamped across the plot width first, so x = 28 gives 20 Hz and x = 900 gives
    // 20 kHz.
    return effect_view::column_frequency(clamp_unit((x - layout.plot.x) / layout.plot.width), 1.0f);
}

} // namespace kelvar_ui::widgets::delay_taps
