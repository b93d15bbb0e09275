/*
 * Checks the flanger view in two layers. The geometry functions are tested against hand-worked
 * numbers and against a complex evaluation of the comb written out in full. The widget is then
 * driven through a recording painter to check three things: the readout follows the clock across a
 * rebuild, the readout and legend never touch a curve, and labels that do not fit a small view are
 * dropped.
 */
#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "kelvar_ui/widgets/flanger_response/flanger_response.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_ui::widgets::flanger_response {
namespace {

using namespace platform::gui;
using effect_view::testing::TestClock;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A 316 x 176 view at (20, 30): the plot is (58, 52, 266, 130), +18 dB at
// y 52, 0 dB at y 95.33 and -36 dB at y 182; x = 58 + 26.6 per kHz.
const effect_view::SweepPlot kLayout = flanger_plot({20, 30, 316, 176});

// Levels above +18, below -36 and NaN all clamp to an edge; NaN goes to the top.
TEST(FlangerGeometry, LevelsFromEighteenDecibelsDownToMinusThirtySix) {
    EXPECT_EQ(kLayout.inner, (PlotArea{28, 38, 300, 160}));
    EXPECT_EQ(kLayout.plot, (PlotArea{58, 52, 266, 130}));
    struct Case {
        float level_db, y;
    };
    for (const Case c : {Case{18, 52}, Case{0, 52 + 130.0f / 3.0f}, Case{-36, 182}, Case{-60, 182},
                         Case{30, 52}, Case{kNaN, 52}}) {
        EXPECT_NEAR(level_y(kLayout.plot, c.level_db), c.y, 1e-4f) << c.level_db;
    }
}

TEST(FlangerGeometry, CombDelaysFollowTheSweepOfEachSide) {
    struct Case {
        float rate_hz, phase_offset;
        bool triangle;
        double now_s;
        float left, right;
    };
    // Delay 3 ms is 144 samples and depth 2 ms is 96, so a sweep value s gives 144 + 96 s + 1.
    // That is 145 at the centre, 241 at +1 and 49 at -1.
    const Case cases[] = {
        // 3 ms and 2 ms at 48 kHz: the left sweep at 0 reads 144 samples back,
        // echoing 145 samples on; the right a quarter cycle ahead, 240 + 1.
        {0.25f, 0.25f, false, 0.0, 145, 241},
        {0.25f, 0.5f, false, 1.0, 241, 49},        // a quarter cycle in, half a cycle apart
        {0.5f, 0.5f, true, 1.0, 145, 145},         // the triangle crosses 0 at half a cycle
        {0.5f, 0.125f, true, 0.25, 145 + 48, 241}, // half way up, and at the top
        {kNaN, kInf, false, 5.0, 145, 145},        // not finite: standing still at phase 0
    };
    for (const Case& c : cases) {
        const FlangerValues v{.rate_hz = c.rate_hz,
                              .depth_ms = 2.0f,
                              .delay_ms = 3.0f,
                              .phase_offset = c.phase_offset,
                              .triangle = c.triangle};
        const CombDelays d = comb_delays(v, c.now_s);
        EXPECT_NEAR(d.left, c.left, 1e-3f) << c.rate_hz << " Hz at " << c.now_s << " s";
        EXPECT_NEAR(d.right, c.right, 1e-3f) << c.rate_hz << " Hz at " << c.now_s << " s";
        // The ends do not depend on rate, phase offset or triangle.
        EXPECT_EQ(d.shortest, 49.0f);
        EXPECT_EQ(d.longest, 241.0f);
    }
    // The sweep's short end is held at one sample read back: 7 ms deep about 1 ms.
    const CombDelays deep = comb_delays({.depth_ms = 7.0f, .delay_ms = 1.0f}, 0.0);
    // With 7 ms of depth around 1 ms, the short end would be 48 - 336 + 1, which is below the
    // hold, so it stays at 2. The long end is 48 + 336 + 1 = 385.
    EXPECT_EQ(deep.shortest, 2.0f);
    EXPECT_EQ(deep.longest, 1.0f * 48 + 7.0f * 48 + 1);
}

// The comb written out: W = e^-jwD / (1 - g LP e^-jwD), H = (1 - m) + m W,
// LP the loop's one-pole at the damping corner (1 without damping).
float reference_db(float delay, float feedback, float mix, float damp_hz, float f) {
    // w is the angular frequency in radians per sample at 48 kHz.
    const double w = 2.0 * std::numbers::pi * f / 48000.0;
    std::complex<double> lp = 1.0;
    // Below 20 kHz the loop gets a one-pole low-pass with pole p = exp(-2 pi fc / 48000).
    if (damp_hz < 20000.0f) {
        const double p = std::exp(-2.0 * std::numbers::pi * damp_hz / 48000.0);
        lp = (1.0 - p) / (1.0 - p * std::polar(1.0, -w));
    }
    const std::complex<double> echo = std::polar(1.0, -w * delay);
    const double m = mix;
    const double g = feedback;
    const std::complex<double> h = (1.0 - m) + m * echo / (1.0 - g * lp * echo);
    // This uses the same 0.001 floor as comb_level_db, so a deep notch lands on the bottom edge on
    // both sides of the comparison.
    return float(20.0 * std::log10(std::max(std::abs(h), 0.001)));
}

TEST(FlangerGeometry, CurvesAreTheCombsLevelAcrossTenKilohertz) {
    struct Case {
        float feedback, mix, damp_hz, delay;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 20000.0f, 145.0f},
        {0.9f, 1.0f, 3000.0f, 145.0f},
        {-0.95f, 0.7f, 500.0f, 49.5f},
        {0.95f, 1.0f, 20000.0f, 241.0f},
    };
    const PlotArea& p = kLayout.plot;
    for (const Case& c : cases) {
        const FlangerValues v{.feedback = c.feedback, .mix = c.mix, .damp_hz = c.damp_hz};
        const std::vector<Point> points = comb_curve(v, p, c.delay);
        // A width of 266 gives columns 0, 2, ... 266, which is 134 points.
        ASSERT_EQ(points.size(), 134u); // x = 0, 2, .. 266
        // Index 133 is x = 266, which is exactly 10 kHz.
        for (const std::size_t i : {0, 1, 17, 50, 133}) {
            const float x = 2.0f * float(i);
            const float f = 10000.0f * x / 266.0f;
            // The expected y is worked out here independently of level_y, with its own clamp to
            // the plot.
            const float y = std::clamp(
                52.0f + 130.0f * (18.0f - reference_db(c.delay, c.feedback, c.mix, c.damp_hz, f)) /
                            54.0f,
                52.0f, 182.0f);
            EXPECT_EQ(points[i].x, 58.0f + x);
            EXPECT_NEAR(points[i].y, y, 0.01f)
                << "feedback " << c.feedback << ", damp " << c.damp_hz << ", " << f << " Hz";
        }
    }
    // Mix 0 is the dry signal: every curve lies on the 0 dB line.
    for (const Point q : comb_curve({.feedback = 0.9f, .mix = 0.0f}, p, 145.0f)) {
        ASSERT_NEAR(q.y, 52.0f + 130.0f / 3.0f, 1e-4f);
    }
}

TEST(FlangerGeometry, TheReadoutGivesTheNotchSpacingOfTheLeftSide) {
    // 48000 / 145 = 331.03 and 48000 / 49 = 979.6, rounded to "331" and "980".
    EXPECT_EQ(notch_readout({.mix = 0.5f}, 145.0f), "notches every 331 Hz");
    EXPECT_EQ(notch_readout({.mix = 1.0f}, 49.0f), "notches every 980 Hz");
    EXPECT_EQ(notch_readout({.mix = 0.0f}, 145.0f), "mix 0: dry, no comb");
    // Exactly 0.001 is still dry, because the readout needs the mix to be strictly greater.
    EXPECT_EQ(notch_readout({.mix = 0.001f}, 145.0f), "mix 0: dry, no comb");
    // A NaN mix fails the comparison, so it also reads as dry.
    EXPECT_EQ(notch_readout({.mix = kNaN}, 145.0f), "mix 0: dry, no comb");
}

TEST(FlangerResponseView, TheClockStartsWithTheStateAndTheReadoutFollowsIt) {
    TestClock::now = TimePoint{} + std::chrono::seconds(50);
    // A quarter cycle of a 0.25 Hz sweep takes one second.
    kelvar_ui::testing::WidgetDriver<int> driver(
        FlangerResponse({.values = {.rate_hz = 0.25f, .mix = 0.5f}, .clock = TestClock::read}),
        {20, 30}, {316, 176});
    // Paints once, collects every text, checks that the legend is there, and returns the readout,
    // or an empty string if there is none.
    const auto readout = [&] {
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        std::vector<std::string> texts;
        for (const RecordedText& t : painter.texts()) {
            texts.push_back(t.text);
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), "left orange, right cyan"), texts.end());
        const auto readout = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
            return t.starts_with("notches every");
        });
        return readout == texts.end() ? std::string() : *readout;
    };
    // At 0 s the sweep is at its centre (145 samples). One second later is a quarter cycle (241),
    // and three seconds is three quarters (49).
    EXPECT_EQ(readout(), "notches every 331 Hz"); // 145 samples
    TestClock::now += std::chrono::seconds(1);
    EXPECT_EQ(readout(), "notches every 199 Hz"); // 241 samples
    TestClock::now += std::chrono::seconds(2);
    EXPECT_EQ(readout(), "notches every 980 Hz"); // 49 samples
    // A rebuild keeps the state and so the clock; the view never asks for a redraw.
    driver.rebuild(
        FlangerResponse({.values = {.rate_hz = 0.25f, .mix = 0.5f}, .clock = TestClock::read}));
    EXPECT_EQ(readout(), "notches every 980 Hz");
    // The view only draws, so moving over it asks for nothing.
    driver.move_to({100, 100});
    EXPECT_FALSE(driver.outcome().redraw);
    EXPECT_FALSE(driver.outcome().captured);
    EXPECT_EQ(driver.cursor(), CursorShape::None);
}

// Whether the polyline, stroked `width` wide, passes through the box.
bool crosses(const std::vector<Point>& curve, float width, const Rect& box) {
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const Point a = curve[i - 1];
        const Point b = curve[i];
        const Rect reach{std::min(a.x, b.x) - width / 2.0f, std::min(a.y, b.y) - width / 2.0f,
                         std::fabs(b.x - a.x) + width, std::fabs(b.y - a.y) + width};
        if (reach.intersects(box)) {
            return true;
        }
    }
    return false;
}

TEST(FlangerResponseView, TheLegendAndTheReadoutStayClearOfTheCurvesAtFullFeedback) {
    // The first size is the layout used in the tests above; the other two are wider views.
    const Rect sizes[] = {{20, 30, 316, 176}, {0, 0, 420, 180}, {0, 0, 900, 300}};
    for (const Rect& bounds : sizes) {
        const effect_view::SweepPlot layout = flanger_plot(bounds);
        for (const float feedback : {0.95f, -0.95f}) {
            for (const float delay_ms : {1.0f, 3.0f, 15.0f}) {
                const FlangerValues v{.rate_hz = 0.25f,
                                      .depth_ms = 7.0f,
                                      .delay_ms = delay_ms,
                                      .feedback = feedback,
                                      .mix = 1.0f};
                // The sweep at 0.25 Hz takes 4 s, so steps of 0.3 s up to 3.9 s cover nearly a
                // whole cycle.
                for (double now_s = 0.0; now_s < 4.0; now_s += 0.3) {
                    const CombDelays delays = comb_delays(v, now_s);
                    const effect_view::ViewLabels labels =
                        flanger_labels(v, layout, bounds, delays.left);
                    ASSERT_GE(labels.labels().size(), 2u);
                    // The readout and the legend come first.
                    for (std::size_t k = 0; k < 2; ++k) {
                        const effect_view::ViewLabel& label = labels.labels()[k];
                        for (const float delay :
                             {delays.left, delays.right, delays.shortest, delays.longest}) {
                            // Every curve is checked at 1.8 pixels, the width of the left side's
                            // stroke and the widest one drawn.
                            EXPECT_FALSE(
                                crosses(comb_curve(v, layout.plot, delay), 1.8f, label.box()))
                                << label.text << " at " << now_s << " s, " << bounds.width
                                << " wide";
                        }
                    }
                    EXPECT_EQ(labels.labels()[1].text, "left orange, right cyan");
                }
            }
        }
    }
}

TEST(FlangerResponseView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    // The sizes range from a strip and a tiny box up to a normal size; the width is passed as the
    // failure message.
    for (const Rect bounds :
         {Rect{0, 0, 420, 40}, Rect{0, 0, 280, 30}, Rect{0, 0, 20, 14}, Rect{0, 0, 420, 180}}) {
        kelvar_ui::testing::WidgetDriver<int> driver(
            FlangerResponse({.values = {.feedback = 0.8f, .mix = 1.0f}}), {0, 0},
            {bounds.width, bounds.height});
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(bounds.width));
    }
}

} // namespace
} // namespace kelvar_ui::widgets::flanger_response
