#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/widgets/scope/scope_bars.hpp"
#include "kelvar_ui/widgets/scope/scope_view.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <variant>
#include <vector>

namespace kelvar_ui::widgets::scope {
namespace {

using namespace platform::gui;

// The header's scope, 112 x 32 at the origin: 96 columns from x 8, centre
// line at y 16, full scale 0.45 x 16 = 7.2 px.
const PlotArea kHeaderPlot = PlotArea::inset({0, 0, 112, 32}, 8);

void expect_bar(const Rect& bar, float x, float top, float height) {
    EXPECT_FLOAT_EQ(bar.x, x);
    EXPECT_FLOAT_EQ(bar.width, 1.0f);
    EXPECT_NEAR(bar.y, top, 1e-4f) << "bar at " << x;
    EXPECT_NEAR(bar.height, height, 1e-4f) << "bar at " << x;
}

TEST(ScopeBars, BucketsOfTheWindowJoinedToThePreviousColumn) {
    // 1024 samples over 96 columns: buckets of 10 or 11 samples; bucket 3
    // holds samples 32..42, bucket 4 samples 42..53.
    std::vector<float> window(1024, 0.0f);
    window[0] = 3.0f;                                    // clamped to full scale
    window[5] = std::numeric_limits<float>::quiet_NaN(); // skipped
    window[21] = -0.5f;                                  // bucket 2
    for (int k = 42; k < 53; ++k) {
        window[std::size_t(k)] = -1.0f; // bucket 4 at the bottom
    }
    for (int k = 53; k < 64; ++k) {
        window[std::size_t(k)] = 1.0f; // bucket 5 at the top: a steep edge
    }
    const std::vector<Rect> bars = scope_bars(window, kHeaderPlot);
    ASSERT_EQ(bars.size(), 96u);
    struct Expected {
        std::size_t column;
        float top;
        float height;
    };
    for (const Expected e : {
             Expected{0, 8.8f, 7.2f},  // 0 .. +1 (the NaN left out)
             Expected{1, 16.0f, 1.5f}, // silence, joined to the bar before's top: no reach up
             Expected{2, 16.0f, 3.6f}, // 0 .. -0.5
             Expected{3, 16.0f, 1.5f},
             Expected{4, 16.0f, 7.2f},  // -1, joined up to the silence before
             Expected{5, 8.8f, 14.4f},  // +1, joined down to -1: the edge is continuous
             Expected{6, 8.8f, 7.2f},   // silence, joined up to +1
             Expected{95, 16.0f, 1.5f}, // the last bucket ends at sample 1024
         }) {
        expect_bar(bars[e.column], 8.0f + float(e.column), e.top, e.height);
    }
}

TEST(ScopeBars, DegenerateWindowsAndWidthsDrawOnTheCentreLine) {
    const std::vector<float> loud(1024, 0.8f);
    // A plot one pixel wide has one bar over all 1024 samples.
    const std::vector<Rect> one = scope_bars(loud, PlotArea::inset({0, 0, 16, 32}, 8));
    ASSERT_EQ(one.size(), 1u);
    expect_bar(one[0], 8.0f, 16.0f - 0.8f * 7.2f, 1.5f);
    // Twice as wide as the window: every other bucket is empty and counts as
    // silence, so the trace runs between the centre line and 0.8.
    const std::vector<Rect> wide = scope_bars(loud, PlotArea::inset({0, 0, 2064, 32}, 8));
    ASSERT_EQ(wide.size(), 2048u);
    expect_bar(wide[0], 8.0f, 16.0f, 1.5f);                       // samples 0 .. 0: empty
    expect_bar(wide[1], 9.0f, 16.0f - 0.8f * 7.2f, 0.8f * 7.2f);  // sample 0, joined down
    expect_bar(wide[2], 10.0f, 16.0f - 0.8f * 7.2f, 0.8f * 7.2f); // empty, joined up
    // No samples at all, or only NaN: a 1.5-pixel bar on the centre line per column.
    const std::vector<float> nans(1024, std::numeric_limits<float>::quiet_NaN());
    for (const std::vector<float>& window : {std::vector<float>{}, nans}) {
        for (const Rect& bar : scope_bars(window, kHeaderPlot)) {
            expect_bar(bar, bar.x, 16.0f, 1.5f);
        }
    }
    // A width that is not a number leaves a plot of one column.
    EXPECT_EQ(scope_bars(loud, PlotArea::inset({0, 0, std::nanf(""), 32}, 8)).size(), 1u);
}

TEST(ScopeView, ASilentRingDrawsCentreBarsAndNoBufferOnlyThePanel) {
    auto buffer = std::make_shared<kelvar_dsp::OscBuffer>();
    auto bars_drawn = [](std::shared_ptr<const kelvar_dsp::OscBuffer> scope) {
        kelvar_ui::testing::WidgetDriver<int> driver(
            ScopeView({.scope = std::move(scope), .colour = theme::ACCENT}), {0, 0}, {400, 100});
        EXPECT_EQ(driver.bounds(), (Rect{0, 0, 112, 32}));
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        std::vector<Rect> bars;
        for (const RecordedBox& box : painter.boxes()) {
            // The colour itself, not a variant built to compare with: GCC 12 at
            // -O2 takes the gradient side of such a temporary for uninitialised.
            const Colour* colour = std::get_if<Colour>(&box.background);
            if (colour != nullptr && *colour == theme::ACCENT) {
                bars.push_back(box.box.bounds);
            }
        }
        return bars;
    };
    const std::vector<Rect> bars = bars_drawn(buffer);
    ASSERT_EQ(bars.size(), 96u);
    for (const Rect& bar : bars) {
        expect_bar(bar, bar.x, 16.0f, 1.5f);
    }
    EXPECT_TRUE(bars_drawn(nullptr).empty());
}

} // namespace
} // namespace kelvar_ui::widgets::scope
