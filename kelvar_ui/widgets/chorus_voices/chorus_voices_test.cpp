/*
 * Tests the chorus view's geometry and painting. It covers the plot layout and the delay-to-y
 * mapping, how far the sweep may go under delay, depth, drift and non-finite values, and agreement
 * with the chorus effect's own delay. It also checks voice colours and counts, and the voice
 * curves against a formula written out here. Further cases check that the tone inset and the title
 * stay clear of every curve over many moments, and that labels fit small views. The view tests
 * drive the widget with a settable test clock and read back the texts and boxes a recording
 * painter saw.
 */
#include "kelvar_dsp/effects/chorus/chorus.hpp"
#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/chorus_voices/chorus_voices.hpp"
#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_ui::widgets::chorus_voices {
namespace {

using namespace platform::gui;
using effect_view::testing::TestClock;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A 316 x 176 view at (20, 30): the inner area is (28, 38, 300, 160) and the
// plot (58, 52, 266, 138), so 0 ms lies at y 190 and 40 ms at y 52.
const effect_view::SweepPlot kLayout = chorus_plot({20, 30, 316, 176});

// The y axis is linear, y = 190 - 138 x ms / 40, so 20 ms lies at 190 - 69 = 121. A 20 x 20 view
// still gets a 1 x 1 plot, at (38, 22), outside its own bounds.
TEST(ChorusGeometry, ThePlotSpansNoDelayToFortyMilliseconds) {
    EXPECT_EQ(kLayout.inner, (PlotArea{28, 38, 300, 160}));
    EXPECT_EQ(kLayout.plot, (PlotArea{58, 52, 266, 138}));
    EXPECT_EQ(delay_y(kLayout.plot, 0.0f), 190.0f);
    EXPECT_EQ(delay_y(kLayout.plot, 40.0f), 52.0f);
    EXPECT_EQ(delay_y(kLayout.plot, 20.0f), 121.0f);
    EXPECT_EQ(chorus_plot({0, 0, 20, 20}).plot, (PlotArea{38, 22, 1, 1}));
    // A 130 x 50 box at (186, 58): its right edge, 316, is 8 pixels inside the plot's right edge
    // at 324. Its top is 6 below the plot's top at 52.
    EXPECT_EQ(tone_inset({.tone_hz = 1000.0f}, kLayout), (Rect{186, 58, 130, 50}));
}

TEST(ChorusGeometry, TheSweepIsAsDeepAsTheChorusLetsIt) {
    // One sample at 48 kHz, in milliseconds.
    constexpr float kSample_ms = 1.0f / 48.0f;
    struct Case {
        float delay_ms, depth_ms, drift;
        ChorusSweep sweep;
    };
    // From the cases: drift_ms = 1.6 x drift. The depth is held to the delay minus one sample. The
    // drift gets only the headroom that delay - depth - one sample leaves, so 12 - 11.5 gives 0.5
    // - 1/48. A NaN delay zeroes everything, an infinite delay stops at 45 ms, and a NaN or
    // negative depth or drift becomes 0.
    const Case cases[] = {
        {12, 4, 0, {12, 4, 0}},
        // Drift 1 swings 1.6 ms about the base: a band from 10.4 to 13.6 ms.
        {12, 4, 1, {12, 4, 1.6f}},
        {12, 4, 0.5f, {12, 4, 0.8f}},
        // Deeper than the delay: no voice goes below one sample.
        {5, 15, 0, {5, 5 - kSample_ms, 0}},
        // No headroom left for a drift.
        {1, 4, 1, {1, 1 - kSample_ms, 0}},
        {12, 11.5f, 1, {12, 11.5f, 0.5f - kSample_ms}},
        {kNaN, 4, 1, {0, 0, 0}},
        {kInf, kInf, 1, {45, 45 - kSample_ms, 0}},
        {12, kNaN, kNaN, {12, 0, 0}},
        {12, -3, -1, {12, 0, 0}},
    };
    for (const Case& c : cases) {
        const ChorusSweep sweep =
            chorus_sweep({.depth_ms = c.depth_ms, .delay_ms = c.delay_ms, .drift = c.drift});
        EXPECT_NEAR(sweep.delay_ms, c.sweep.delay_ms, 1e-4f) << c.delay_ms << " / " << c.depth_ms;
        EXPECT_NEAR(sweep.depth_ms, c.sweep.depth_ms, 1e-4f) << c.delay_ms << " / " << c.depth_ms;
        EXPECT_NEAR(sweep.drift_ms, c.sweep.drift_ms, 1e-4f) << c.delay_ms << " / " << c.depth_ms;
    }
}

// One chorus voice on a ramp reads back the delay it sweeps to: over a whole
// sweep its shortest and longest delay are those the picture draws.
TEST(ChorusGeometry, TheSweepIsTheRunningChorusesSweep) {
    // A ramp of step 1/4096 comes back delayed. Output y equals the input from y / kStep samples
    // ago, so n - y / kStep is the delay in samples at sample n.
    constexpr float kRate = 48000.0f;
    constexpr float kStep = 1.0f / 4096.0f;
    for (const auto& [delay_ms, depth_ms] : {std::pair{12.0f, 4.0f}, std::pair{5.0f, 15.0f}}) {
        kelvar_dsp::effects::Chorus chorus(kRate);
        const kelvar_dsp::effects::ChorusSettings settings{
            .rate_hz = 2.0f, .depth_ms = depth_ms, .delay_ms = delay_ms, .mix = 1.0f, .voices = 1};
        float shortest = 1e9f;
        float longest = 0.0f;
        // 72000 samples at 48 kHz is 1.5 s. The first 24000 (0.5 s) are skipped so the delay line
        // has filled, leaving 1 s, two whole cycles at 2 Hz.
        for (int n = 0; n < 72000; ++n) {
            const float x = float(n) * kStep;
            const float y = chorus.process({x, x}, settings).left;
            if (n >= 24000) {
                shortest = std::min(shortest, float(n) - y / kStep);
                longest = std::max(longest, float(n) - y / kStep);
            }
        }
        const ChorusSweep sweep = chorus_sweep({.depth_ms = depth_ms, .delay_ms = delay_ms});
        // For delay 12 and depth 4, the expected range is 8 to 16 ms, or 384 to 768 samples. For
        // delay 5 and depth 15, the depth is held to 5 - 1/48, so the shortest delay is one
        // sample.
        EXPECT_NEAR(shortest, (sweep.delay_ms - sweep.depth_ms) * 48.0f, 0.05f) << delay_ms;
        EXPECT_NEAR(longest, (sweep.delay_ms + sweep.depth_ms) * 48.0f, 0.05f) << delay_ms;
    }
}

TEST(ChorusGeometry, VoicesTakeTheirColourFromTheirPlaceInTheStereoField) {
    const Colour a = theme::ACCENT;
    const Colour b = theme::ACCENT_CYAN;
    struct Case {
        int voice, count;
        float spread, t;
    };
    // The cases fit t = 0.5 + spread x (voice / (count - 1) - 0.5). For voice 0 of 2 at spread
    // 0.5, t = 0.5 - 0.25 = 0.25. A single voice, spread 0 or a NaN spread gives 0.5.
    const Case cases[] = {
        {0, 4, 1.0f, 0.0f},  {1, 4, 1.0f, 1.0f / 3.0f}, {2, 4, 1.0f, 2.0f / 3.0f},
        {3, 4, 1.0f, 1.0f},  {3, 4, 0.0f, 0.5f},        {0, 1, 1.0f, 0.5f},
        {0, 2, 0.5f, 0.25f}, {1, 2, kNaN, 0.5f},
    };
    for (const Case& c : cases) {
        const Colour got = voice_colour(a, b, c.voice, c.count, c.spread);
        EXPECT_NEAR(got.r, a.r + c.t * (b.r - a.r), 1e-6f) << c.voice << " of " << c.count;
        EXPECT_NEAR(got.g, a.g + c.t * (b.g - a.g), 1e-6f) << c.voice << " of " << c.count;
    }
    // The count is held to 1..4.
    EXPECT_EQ(voice_count(0), 1);
    EXPECT_EQ(voice_count(3), 3);
    EXPECT_EQ(voice_count(9), 4);
}

// The delay of voice i at time t as written out: base + depth x sweep(i x step + t x rate).
float expected_y(float delay_ms, float depth_ms, double phase, bool triangle) {
    // A sine sweep, or a triangle that climbs 0 to 1 by a quarter cycle, falls to -1 at three
    // quarters and returns to 0. The result is mapped with kLayout's y = 190 - 138 x ms / 40.
    double sweep = std::sin(2.0 * std::numbers::pi * phase);
    if (triangle) {
        const double r = phase - std::floor(phase);
        sweep = r < 0.25 ? 4.0 * r : r < 0.75 ? 2.0 - 4.0 * r : 4.0 * r - 4.0;
    }
    return 190.0f - 138.0f * float(delay_ms + depth_ms * sweep) / 40.0f;
}

TEST(ChorusGeometry, EachVoiceIsItsSweepOverTheLastThreeSeconds) {
    struct Case {
        float rate_hz, phase_step;
        bool triangle;
        int voice;
        double now_s;
    };
    const Case cases[] =
        {
            {0.6f, 0.25f, false, 0, 0.0}, {0.6f, 0.25f, false, 1, 10.0},
            {1.3f, 0.5f, true, 1, 4.2},   {2.0f, 0.1f, true, 3, 1234.5},
            {kNaN, 0.25f, false, 1, 3.0}, // a rate that is not a number stands still
        };
    for (const Case& c : cases) {
        const ChorusValues v{.rate_hz = c.rate_hz,
                             .depth_ms = 4.0f,
                             .delay_ms = 12.0f,
                             .phase_step = c.phase_step,
                             .voices = 4,
                             .triangle = c.triangle};
        const std::vector<Point> points = voice_curve(v, kLayout.plot, c.voice, c.now_s);
        // One point every 3 pixels across the 266-pixel plot: k = 0..88, the last at x 58 + 264.
        ASSERT_EQ(points.size(), 89u); // k = 0 .. 266 / 3
        for (const std::size_t k : {0, 30, 88}) {
            // Point k is at now - 3 s x (1 - 3k / 266). Point 0 is three seconds back, and point
            // 88 is about 0.023 s before now.
            const double t = c.now_s - (1.0 - 3.0 * double(k) / 266.0) * 3.0;
            // A NaN rate counts as 0, so each voice holds at its phase offset.
            const double rate = std::isnan(c.rate_hz) ? 0.0 : c.rate_hz;
            const double phase = c.voice * double(c.phase_step) + t * rate;
            EXPECT_EQ(points[k].x, 58.0f + 3.0f * float(k));
            EXPECT_NEAR(points[k].y, expected_y(12.0f, 4.0f, phase, c.triangle), 1e-3f)
                << "voice " << c.voice << " point " << k << " at " << c.now_s << " s";
        }
    }
    // Half a cycle apart, two voices mirror each other about the base line.
    const ChorusValues two{.delay_ms = 12.0f, .phase_step = 0.5f, .voices = 2};
    const auto first = voice_curve(two, kLayout.plot, 0, 2.5);
    const auto second = voice_curve(two, kLayout.plot, 1, 2.5);
    for (std::size_t k = 0; k < first.size(); ++k) {
        ASSERT_NEAR(first[k].y + second[k].y, 2.0f * delay_y(kLayout.plot, 12.0f), 1e-3f);
    }
}

TEST(ChorusVoicesView, DrawsEachVoiceTheTitleAndTheToneInsetOnlyWhileTheToneIsOn) {
    struct Case {
        std::uint8_t voices;
        float tone_hz;
        std::string title;
        bool inset;
    };
    // A setting of 0 voices is titled "1 voice". A tone of 19999 Hz is below the 20 kHz off point
    // and gets an inset, while a NaN tone gets none.
    const Case cases[] = {
        {1, 20000.0f, "1 voice", false},
        {4, 1000.0f, "4 voices", true},
        {0, 19999.0f, "1 voice", true},
        {2, kNaN, "2 voices", false},
    };
    for (const Case& c : cases) {
        // Made at 100 s and painted at 101.5 s. Voice 0's dot is then expected where voice_curve
        // puts it at 1.5 s, so the view's time counts from when it was set up.
        TestClock::now = TimePoint{} + std::chrono::seconds(100);
        kelvar_ui::testing::WidgetDriver<int> driver(
            ChorusVoices(
                {.values = {.tone_hz = c.tone_hz, .voices = c.voices}, .clock = TestClock::read}),
            {20, 30}, {316, 176});
        TestClock::now += std::chrono::milliseconds(1500);
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        std::vector<std::string> texts;
        for (const RecordedText& t : painter.texts()) {
            texts.push_back(t.text);
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.title), texts.end()) << c.title;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "wet tone") != texts.end(), c.inset);
        // A dot of radius 3.5 at the newest point of every voice, at 1.5 s.
        int dots = 0;
        for (const RecordedBox& box : painter.boxes()) {
            // The dots are the only 7-wide boxes counted: radius 3.5, doubled.
            dots += box.box.bounds.width == 7.0f ? 1 : 0;
        }
        EXPECT_EQ(dots, voice_count(c.voices));
        const ChorusValues v{.tone_hz = c.tone_hz, .voices = c.voices};
        const Point newest = voice_curve(v, kLayout.plot, 0, 1.5).back();
        bool found = false;
        for (const RecordedBox& box : painter.boxes()) {
            found = found || (box.box.bounds.width == 7.0f &&
                              std::fabs(box.box.bounds.centre().y - newest.y) < 1e-3f);
        }
        EXPECT_TRUE(found) << "voice 0's dot at " << newest.y;
    }
}

// Whether any voice's curve, or its newest point's dot, reaches into the box.
bool voices_reach(const ChorusValues& v, const PlotArea& plot, const Rect& box, double now_s) {
    // A conservative reach. Each segment's bounding box is grown by 0.9, half the 1.8 stroke, and
    // the newest point's dot is included as its 7 x 7 box.
    for (int i = 0; i < voice_count(v.voices); ++i) {
        const std::vector<Point> points = voice_curve(v, plot, i, now_s);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const Point a = points[k - 1];
            const Point b = points[k];
            // Half the stroke of 1.8 around each segment.
            const Rect reach{std::min(a.x, b.x) - 0.9f, std::min(a.y, b.y) - 0.9f,
                             std::fabs(b.x - a.x) + 1.8f, std::fabs(b.y - a.y) + 1.8f};
            if (reach.intersects(box)) {
                return true;
            }
        }
        const Point newest = points.back();
        if (Rect{newest.x - 3.5f, newest.y - 3.5f, 7.0f, 7.0f}.intersects(box)) {
            return true;
        }
    }
    return false;
}

TEST(ChorusGeometry, TheToneInsetAndTheTitleGoWhereTheCurvesAreNot) {
    struct Case {
        ChorusValues values;
        bool above; // the inset in the room above the curves, else below them
        bool full;  // 50 high, else lower, as the room allows
    };
    const Case cases[] = {
        {{.tone_hz = 1000.0f}, true, true},
        {{.depth_ms = 5.0f, .delay_ms = 14.0f, .tone_hz = 3000.0f, .drift = 0.6f, .voices = 4},
         true,
         true},
        {{.depth_ms = 4.0f, .delay_ms = 20.0f, .tone_hz = 1000.0f}, false, true},
        {{.depth_ms = 10.0f, .delay_ms = 25.0f, .tone_hz = 1000.0f}, false, true},
        // The deepest sweep from the longest delay fills the top: the inset
        // sits below the curves, as high as the room there allows.
        {{.rate_hz = 0.3f, .depth_ms = 15.0f, .delay_ms = 25.0f, .tone_hz = 1000.0f, .voices = 4},
         false,
         false},
    };
    // Two view sizes, so the placement is checked away from the single layout used above.
    for (const Rect& bounds : {Rect{0, 0, 420, 180}, Rect{20, 30, 316, 176}}) {
        const effect_view::SweepPlot layout = chorus_plot(bounds);
        for (const Case& c : cases) {
            const std::optional<Rect> box = tone_inset(c.values, layout);
            ASSERT_TRUE(box.has_value()) << c.values.delay_ms << " ms";
            if (c.full) {
                EXPECT_EQ(box->height, 50.0f) << c.values.delay_ms << " ms";
            } else {
                EXPECT_GE(box->height, 30.0f) << c.values.delay_ms << " ms";
                EXPECT_LT(box->height, 50.0f) << c.values.delay_ms << " ms";
            }
            // "Above" means the box's top lies in the upper half of the plot.
            EXPECT_EQ(box->y < layout.plot.y + layout.plot.height / 2.0f, c.above)
                << c.values.delay_ms << " ms";
            EXPECT_GE(box->y, layout.inner.y);
            EXPECT_LE(box->bottom(), layout.inner.bottom());
            const effect_view::ViewLabels labels = chorus_labels(c.values, layout, bounds, box);
            const auto title =
                std::find_if(labels.labels().begin(), labels.labels().end(),
                             [](const effect_view::ViewLabel& l) {
                                 return l.text.ends_with("voices") || l.text.ends_with("voice");
                             });
            ASSERT_NE(title, labels.labels().end());
            // Checked every 0.35 s up to 12 s, which covers several cycles of the slowest, 0.3 Hz
            // case together with its 3 s of history.
            for (double now_s = 0.0; now_s < 12.0; now_s += 0.35) {
                EXPECT_FALSE(voices_reach(c.values, layout.plot, *box, now_s))
                    << c.values.delay_ms << " ms at " << now_s << " s";
                EXPECT_FALSE(voices_reach(c.values, layout.plot, title->box(), now_s))
                    << c.values.delay_ms << " ms at " << now_s << " s";
            }
        }
    }
    // No room anywhere: no inset.
    EXPECT_FALSE(tone_inset({.tone_hz = 1000.0f}, chorus_plot({0, 0, 420, 40})).has_value());
}

TEST(ChorusVoicesView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    // Three small views and the full 420 x 180. The painted labels must fit inside each view, and
    // the width is passed along to tag any failure.
    for (const Rect bounds :
         {Rect{0, 0, 420, 40}, Rect{0, 0, 280, 30}, Rect{0, 0, 20, 14}, Rect{0, 0, 420, 180}}) {
        kelvar_ui::testing::WidgetDriver<int> driver(
            ChorusVoices({.values = {.tone_hz = 5000.0f, .drift = 0.5f, .voices = 3}}), {0, 0},
            {bounds.width, bounds.height});
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(bounds.width));
    }
}

} // namespace
} // namespace kelvar_ui::widgets::chorus_voices
