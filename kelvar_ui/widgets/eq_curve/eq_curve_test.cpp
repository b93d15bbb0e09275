#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "kelvar_ui/widgets/eq_curve/eq_curve.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_ui::widgets::eq_curve {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

// A 416 x 196 view at the origin: the plot is (8, 8, 400, 180), 0 dB at y 98,
// +24 dB at 8 and -24 dB at 188; 3.75 px per dB.
const PlotArea kPlot = PlotArea::inset({0, 0, 416, 196}, 8);

float x_of(float hz) {
    return 8.0f + 400.0f * std::log(hz / 20.0f) / std::log(1000.0f);
}

class EqCurveTest : public ::testing::Test {
protected:
    EqCurve view() { return EqCurve({.eq = &fx->eq, .colour = theme::ACCENT}); }

    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {0, 0}, {416, 196}, kelvar_ui::testing::apply_edit};
};

TEST_F(EqCurveTest, CurveAndHandlesFollowTheBands) {
    // Init is flat: every point on the 0 dB line, the bands at their
    // frequencies, the cuts at their Off ends.
    for (const Point p : eq_curve(eq_settings(fx->eq), kPlot)) {
        ASSERT_NEAR(p.y, 98.0f, 1e-3f);
    }
    struct Band {
        float x, y;
    };
    auto expect_handles = [&](const Band(&expected)[5]) {
        const auto handles = eq_handles(eq_settings(fx->eq), kPlot);
        for (std::size_t k = 0; k < kBandCount; ++k) {
            EXPECT_NEAR(handles[k].x, expected[k].x, 0.01f) << "band " << k;
            EXPECT_NEAR(handles[k].y, expected[k].y, 0.01f) << "band " << k;
        }
    };
    expect_handles({{8, 98}, {x_of(120), 98}, {x_of(1000), 98}, {x_of(6000), 98}, {408, 98}});

    // A +12 dB low shelf, a -6 dB peak at 2 kHz, cuts at 40 Hz and 10 kHz;
    // the gain handles sit at their gains, the cuts stay on 0 dB.
    fx->eq.lgain.set_value(12.0f);
    fx->eq.mfreq.set_value(2000.0f);
    fx->eq.mgain.set_value(-6.0f);
    fx->eq.lcut.set_value(40.0f);
    fx->eq.hcut.set_value(10000.0f);
    expect_handles({{x_of(40), 98},
                    {x_of(120), 53},
                    {x_of(2000), 120.5f},
                    {x_of(6000), 98},
                    {x_of(10000), 98}});

    // Points against the equalizer's own response at 48 kHz, and the levels
    // the designs are matched to: the peak's gain at its centre, the shelf's
    // gain well below its corner, the cuts' -3 dB at their corners.
    const EqSettings s = eq_settings(fx->eq);
    const std::vector<Point> points = eq_curve(s, kPlot);
    ASSERT_EQ(points.size(), 400u);
    for (std::size_t j : {0u, 60u, 133u, 200u, 266u, 333u, 399u}) {
        const float f = 20.0f * std::pow(1000.0f, float(j) / 400.0f);
        const double db = kelvar_dsp::effects::eq::Equalizer::response_db(s, f, 48000.0f);
        const float y = 98.0f - 3.75f * float(std::min(std::max(db, -24.0), 24.0));
        EXPECT_NEAR(points[j].y, y, 1e-3f) << "column " << j;
    }
    auto level_at = [](const EqSettings& settings, float hz) {
        return kelvar_dsp::effects::eq::Equalizer::response_db(settings, hz, 48000.0f);
    };
    EqSettings shelves = s;
    shelves.low_cut_hz = 20.0f;
    shelves.high_cut_hz = 20000.0f;
    EXPECT_NEAR(level_at(shelves, 25.0f), 12.0, 0.3);
    EXPECT_NEAR(level_at(shelves, 2000.0f), -6.0, 0.3);
    EqSettings cuts = s;
    cuts.low_gain_db = 0.0f;
    cuts.mid_gain_db = 0.0f;
    EXPECT_NEAR(level_at(cuts, 40.0f), -3.01, 0.05);
    EXPECT_NEAR(level_at(cuts, 10000.0f), -3.01, 0.05);
}

TEST_F(EqCurveTest, DraggingABandSetsItsFrequencyAndGainWithinTheirRanges) {
    struct Step {
        Point to;
        Edits edits;
    };
    driver.move_to({x_of(120), 98});
    EXPECT_EQ(driver.cursor(), CursorShape::OpenHand);
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin EQ Low Freq", "Begin EQ Low Gain"}));
    EXPECT_TRUE(driver.outcome().captured);
    const Step steps[] = {
        // 200 Hz at 12 dB up (45 px above 0 dB).
        {{x_of(200), 53}, {"Set EQ Low Freq 200", "Set EQ Low Gain 12"}},
        // The right edge asks for 20 kHz and gets the range's 500 Hz; the top
        // edge asks for +24 dB and gets +18 dB.
        {{408, 8}, {"Set EQ Low Freq 500", "Set EQ Low Gain 18"}},
        {{900, -400}, {}},
        {{-100, 500}, {"Set EQ Low Freq 30", "Set EQ Low Gain -18"}},
    };
    for (const Step& s : steps) {
        driver.rebuild(view());
        EXPECT_EQ(describe(driver.move_to(s.to)), s.edits) << s.to.x << "," << s.to.y;
    }
    EXPECT_EQ(describe(driver.release()), (Edits{"End EQ Low Freq", "End EQ Low Gain"}));

    // A cut band moves only sideways: its handle stays on 0 dB.
    driver.move_to({408, 98});
    EXPECT_EQ(describe(driver.press()), Edits{"Begin EQ High Cut"});
    EXPECT_EQ(describe(driver.move_to({x_of(5000), 20})), Edits{"Set EQ High Cut 5000"});
    driver.rebuild(view());
    EXPECT_NEAR(eq_handles(eq_settings(fx->eq), kPlot)[4].y, 98.0f, 1e-4f);
    EXPECT_EQ(describe(driver.release()), Edits{"End EQ High Cut"});
}

TEST_F(EqCurveTest, TwoBandsOnOneSpotGiveTheLowerBand) {
    fx->eq.lfreq.set_value(400.0f);
    fx->eq.mfreq.set_value(400.0f);
    driver.rebuild(view());
    driver.move_to({x_of(400), 98});
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin EQ Low Freq", "Begin EQ Low Gain"}));
    // Automation carries the mid band away mid-drag: the drag keeps the low band.
    fx->eq.mfreq.set_value(3000.0f);
    driver.rebuild(view());
    EXPECT_EQ(describe(driver.move_to({x_of(300), 98})), Edits{"Set EQ Low Freq 300"});
    // A press that finds the drag still open (its release was lost) ends it.
    EXPECT_EQ(describe(driver.press()), (Edits{"End EQ Low Freq", "End EQ Low Gain"}));
    EXPECT_EQ(describe(driver.drop_state()), Edits{});
}

TEST_F(EqCurveTest, DoubleClickOnTheMidBandResetsItsFrequencyAndGain) {
    fx->eq.mfreq.set_value(2500.0f);
    fx->eq.mgain.set_value(-4.5f);
    driver.rebuild(view());
    driver.move_to({x_of(2500), 98 + 4.5f * 3.75f});
    driver.press();
    driver.release(std::chrono::milliseconds(40));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin EQ Mid Freq", "Set EQ Mid Freq 1000", "End EQ Mid Freq",
                     "Begin EQ Mid Gain", "Set EQ Mid Gain 0", "End EQ Mid Gain"}));
    EXPECT_EQ(describe(driver.release()), Edits{});
    // A press away from every handle is neither acted on nor captured.
    driver.move_to({300, 30});
    EXPECT_EQ(describe(driver.press()), Edits{});
    EXPECT_FALSE(driver.outcome().captured);
}

TEST_F(EqCurveTest, ADroppedDragEndsItsGestures) {
    driver.move_to({x_of(6000), 98});
    driver.press();
    EXPECT_EQ(describe(driver.drop_state()), (Edits{"End EQ High Freq", "End EQ High Gain"}));
}

TEST_F(EqCurveTest, IdleBandsAreDrawnInTheBorderColour) {
    auto handle_colours = [&] {
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        std::vector<Colour> colours;
        for (const RecordedBox& box : painter.boxes()) {
            if (box.box.bounds.width == 9.0f || box.box.bounds.width == 12.0f) {
                colours.push_back(std::get<Colour>(box.background));
            }
        }
        return colours;
    };
    const Colour idle = theme::BORDER;
    const Colour on = theme::ACCENT;
    EXPECT_EQ(handle_colours(), (std::vector<Colour>{idle, idle, idle, idle, idle}));
    fx->eq.lcut.set_value(60.0f);
    fx->eq.mgain.set_value(0.02f);
    fx->eq.hcut.set_value(1000.0f); // the far end of the high cut's range
    driver.rebuild(view());
    EXPECT_EQ(handle_colours(), (std::vector<Colour>{on, idle, on, idle, idle}));
}

TEST(EqCurveView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    auto fx = effect_view::testing::make_fx_params();
    for (const Rect bounds :
         {Rect{0, 0, 420, 60}, Rect{0, 0, 24, 12}, Rect{0, 0, 420, 30}, Rect{0, 0, 420, 160}}) {
        kelvar_ui::testing::WidgetDriver<ParamEdit> driver(EqCurve({.eq = &fx->eq}), {0, 0},
                                                           {bounds.width, bounds.height});
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        const auto labels = effect_view::testing::painted_labels(painter);
        effect_view::testing::expect_labels_fit(labels, bounds, std::to_string(bounds.height));
        // No label on the level lines (+12, 0 and -12 dB).
        const PlotArea plot = PlotArea::inset(bounds, 8.0f);
        for (const float at : {0.25f, 0.5f, 0.75f}) {
            const Rect line{plot.x, plot.y + plot.height * at - 0.5f, plot.width, 1.0f};
            for (const auto& label : labels) {
                EXPECT_FALSE(label.box.intersects(line)) << label.text << " at " << bounds.height;
            }
        }
    }
}

} // namespace
} // namespace kelvar_ui::widgets::eq_curve
