#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/filter_response/filter_response.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::filter_response {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

// A 316 x 176 view at (20, 30): the plot is (28, 38, 300, 160), so column j
// stands for 20 x 1000^(j / 300) Hz and 0 dB lies at y 70.
const PlotArea kPlot = PlotArea::inset({20, 30, 316, 176}, 8);

// Levels worked out from the filter's design on the warped axis: k = 2 (1 - res),
// r = tan(pi f / 48000) / tan(pi fc / 48000), E = sqrt((k r)^2 + (1 - r^2)^2);
// y = 38 + 160 (12 - dB) / 60 within 38 .. 198.
TEST(FilterCurve, PointsAndHandleFollowTheFiltersResponse) {
    struct Case {
        std::uint8_t mode;
        float cutoff_hz;
        float resonance;
        float y_at[5]; // columns 0 (20 Hz), 100 (200 Hz), 150 (632 Hz), 200 (2 kHz), 250 (6.3 kHz)
        Point handle;
    };
    const Case cases[] = {
        // Lowpass, Init's 2 kHz: -4.08 dB (gain 1/k = 0.625) at the corner.
        {0, 2000, 0.2f, {70.001f, 70.065f, 70.732f, 80.886f, 126.482f}, {228, 80.886f}},
        // Highpass, 500 Hz at resonance 0.9: a +14 dB peak, clamped to the top.
        {1, 500, 0.9f, {198, 108.53f, 49.19f, 68.554f, 69.874f}, {167.794f, 38}},
        // The raw band output: 1/k, -6.02 dB at resonance 0.
        {2, 2000, 0.0f, {176.802f, 123.693f, 98.972f, 86.055f, 99.904f}, {228, 86.055f}},
        // Notch: the null at the corner sits on the bottom edge.
        {3, 1000, 0.5f, {70.005f, 70.491f, 78.629f, 74.208f, 70.267f}, {197.897f, 198}},
        // A cutoff below 20 Hz acts and sits at 20 Hz; resonance 1 acts as 0.99.
        {0, 5, 1.0f, {38, 176.437f, 198, 198, 198}, {28, 38}},
        // A mode past notch acts as the lowpass.
        {9, 2000, 0.2f, {70.001f, 70.065f, 70.732f, 80.886f, 126.482f}, {228, 80.886f}},
    };
    for (const Case& c : cases) {
        const FilterCurveValues values = FilterCurveValues::held(c.mode, c.cutoff_hz, c.resonance);
        const std::vector<Point> points = filter_curve(values, kPlot);
        ASSERT_EQ(points.size(), 300u);
        const std::size_t columns[] = {0, 100, 150, 200, 250};
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(points[columns[i]].x, 28.0f + float(columns[i]));
            EXPECT_NEAR(points[columns[i]].y, c.y_at[i], 0.01f)
                << "mode " << int(c.mode) << " column " << columns[i];
        }
        const Point handle = filter_handle(values, kPlot);
        EXPECT_NEAR(handle.x, c.handle.x, 0.01f) << "mode " << int(c.mode);
        EXPECT_NEAR(handle.y, c.handle.y, 0.01f) << "mode " << int(c.mode);
    }
}

TEST(FilterCurve, DegenerateValuesAndSizesStayInsideThePlot) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const FilterCurveValues values :
         {FilterCurveValues::held(0, nan, nan), FilterCurveValues::held(3, inf, -inf),
          FilterCurveValues::held(2, -inf, inf)}) {
        for (const Rect bounds : {Rect{0, 0, 10, 10}, Rect{0, 0, nan, nan}, Rect{0, 0, 416, 90}}) {
            const PlotArea plot = PlotArea::inset(bounds, 8);
            for (const Point p : filter_curve(values, plot)) {
                ASSERT_TRUE(p.y >= plot.y && p.y <= plot.bottom());
            }
            const Point h = filter_handle(values, plot);
            EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y));
        }
    }
    // A plot narrower than a column has one column at 20 Hz.
    EXPECT_EQ(filter_curve(FilterCurveValues::held(0, 1000, 0), PlotArea::inset({0, 0, 12, 40}, 8))
                  .size(),
              1u);
}

class FilterResponseDrag : public ::testing::Test {
protected:
    FilterResponse view(std::optional<float> cutoff_shown = std::nullopt) {
        const auto& filter = fx->filter;
        return FilterResponse({.cutoff_param = ParamHandle(fx->filter.cutoff),
                               .resonance_param = ParamHandle(fx->filter.res),
                               .cutoff_hz = cutoff_shown.value_or(filter.cutoff.value()),
                               .resonance = filter.res.value(),
                               .mode = std::uint8_t(filter.mode.value())});
    }
    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {20, 30}, {316, 176}, kelvar_ui::testing::apply_edit};
};

TEST_F(FilterResponseDrag, SidewaysSetsTheCutoffAndUpwardRaisesTheResonance) {
    // Init: lowpass at 2 kHz, resonance 0.2; the handle sits at (228, 80.89).
    EXPECT_EQ(describe(driver.move_to({226, 82})), Edits{});
    EXPECT_EQ(driver.cursor(), CursorShape::OpenHand);
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Filter Cutoff", "Begin Filter Resonance"}));
    EXPECT_TRUE(driver.outcome().captured);
    EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    struct Step {
        Point to;
        Edits edits;
    };
    const Step steps[] = {
        // A third of the axis is 200 Hz; 80 px up is half the resonance range.
        {{128, 2}, {"Set Filter Cutoff 200", "Set Filter Resonance 0.7"}},
        // 160 px up from the press reaches 1; further travel changes nothing.
        {{128, -78}, {"Set Filter Resonance 1"}},
        {{128, -300}, {}},
        // Past the plot's ends the cutoff stays at the range's ends.
        {{-50, 82}, {"Set Filter Cutoff 20", "Set Filter Resonance 0.2"}},
        {{900, 82}, {"Set Filter Cutoff 2e+04"}},
    };
    for (const Step& s : steps) {
        driver.rebuild(view());
        EXPECT_EQ(describe(driver.move_to(s.to)), s.edits) << s.to.x << "," << s.to.y;
        EXPECT_TRUE(driver.outcome().captured);
    }
    EXPECT_EQ(describe(driver.release()), (Edits{"End Filter Cutoff", "End Filter Resonance"}));
    EXPECT_EQ(describe(driver.release()), Edits{});
}

TEST_F(FilterResponseDrag, DoubleClickResetsCutoffThenResonanceWithoutADrag) {
    fx->filter.cutoff.set_value(500.0f);
    fx->filter.res.set_value(0.6f);
    driver.rebuild(view());
    const Point handle = filter_handle(FilterCurveValues::held(0, 500.0f, 0.6f), kPlot);
    driver.move_to(handle);
    driver.press();
    driver.release(std::chrono::milliseconds(50));
    EXPECT_EQ(
        describe(driver.press(std::chrono::milliseconds(100))),
        (Edits{"Begin Filter Cutoff", "Set Filter Cutoff 2000", "End Filter Cutoff",
               "Begin Filter Resonance", "Set Filter Resonance 0.2", "End Filter Resonance"}));
    EXPECT_TRUE(driver.outcome().captured);
    EXPECT_EQ(describe(driver.move_to({300, 40})), Edits{});
    EXPECT_EQ(describe(driver.release()), Edits{});
}

TEST_F(FilterResponseDrag, AStateDroppedMidDragEndsBothGestures) {
    driver.move_to({228, 81});
    driver.press();
    EXPECT_EQ(describe(driver.drop_state()), (Edits{"End Filter Cutoff", "End Filter Resonance"}));
}

TEST_F(FilterResponseDrag, APressAwayFromTheHandleOrOnADisplayOnlyViewDoesNothing) {
    driver.move_to({60, 150});
    EXPECT_EQ(describe(driver.press()), Edits{});
    EXPECT_FALSE(driver.outcome().captured);
    driver.release();

    FilterResponse display({.cutoff_hz = 2000, .resonance = 0.2f});
    kelvar_ui::testing::WidgetDriver<ParamEdit> shown(std::move(display), {20, 30}, {316, 176});
    shown.move_to({228, 81});
    EXPECT_EQ(describe(shown.press()), Edits{});
    EXPECT_EQ(shown.cursor(), CursorShape::None);
    RecordingPainter painter;
    shown.paint(painter, PaintContext{});
    // The panel, its lines and the curve, but no handle dot or ring.
    for (const RecordedBox& box : painter.boxes()) {
        EXPECT_NE(box.box.bounds.width, 10.0f);
        EXPECT_NE(box.box.bounds.width, 13.0f);
    }
}

} // namespace
} // namespace kelvar_ui::widgets::filter_response
