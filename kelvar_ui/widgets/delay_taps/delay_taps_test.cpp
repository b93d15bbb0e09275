#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/delay_taps/delay_taps.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_ui::widgets::delay_taps {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A 416 x 236 view at (20, 30): the plot is (28, 38, 400, 220); with the
// filter area the echo area is round(0.58 x 220) = 128 high (baseline 166)
// and the filter area (28, 198, 400, 56).
const Rect kBounds{20, 30, 416, 236};
const TapsLayout kLayout = TapsLayout::of(kBounds, true);

TEST(TapsGeometry, EchoAreaOverFilterArea) {
    EXPECT_EQ(kLayout.plot, (PlotArea{28, 38, 400, 220}));
    EXPECT_EQ(kLayout.echo_height, 128.0f);
    EXPECT_EQ(kLayout.baseline, 166.0f);
    EXPECT_EQ(kLayout.loop, (PlotArea{28, 198, 400, 56}));
    const TapsLayout echo_only = TapsLayout::of(kBounds, false);
    EXPECT_EQ(echo_only.echo_height, 220.0f);
    EXPECT_EQ(echo_only.baseline, 258.0f);
    EXPECT_FALSE(echo_only.loop);
    // Too small for either: every part keeps a height of at least 1.
    const TapsLayout tiny = TapsLayout::of({0, 0, 10, 10}, true);
    EXPECT_EQ(tiny.echo_height, 1.0f);
    EXPECT_EQ(tiny.loop->height, 1.0f);
}

TEST(TapsGeometry, TheAxisSpansTheLongestTimeOrSixAndAHalfSyncedTimes) {
    struct Case {
        float time_s;
        std::optional<float> longest_s;
        float span_s;
    };
    const Case cases[] = {
        {0.3f, 2.0f, 2.0f},         {0.3f, 0.1f, 0.6f},          {0.5f, std::nullopt, 3.25f},
        {1.5f, std::nullopt, 8.0f}, {0.05f, std::nullopt, 0.6f}, {kNaN, std::nullopt, 0.6f},
        {kInf, std::nullopt, 8.0f}, {0.3f, kNaN, 0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(axis_span({c.time_s, 0.5f, c.longest_s, std::nullopt}), c.span_s)
            << c.time_s;
    }
}

TEST(TapsGeometry, RepeatsFallByTheFeedbackAndTurnBlueByTheLoopsBand) {
    struct Case {
        float time_s, feedback;
        LoopCuts cuts;
        std::size_t count;
        float x_step;      // between repeats, in pixels
        float last_level;  // feedback^count
        float blue_at_one; // u of the first repeat
    };
    const Case cases[] = {
        // Six fit on the two-second axis; the seventh would lie at 2.1 s.
        {0.3f, 0.95f, {20, 20000}, 6, 60.0f, 0.7351f, 0.048f},
        // Half a level per repeat: the eighth lies below the 48 dB range.
        {0.1f, 0.5f, {20, 20000}, 7, 20.0f, 0.0078125f, 0.048f},
        // Crossed cuts narrow the loop to nothing: the fastest fade.
        {0.1f, 0.9f, {2000, 500}, 20, 20.0f, 0.12158f, 0.248f},
        {0.3f, 0.0f, {20, 20000}, 0, 0.0f, 0.0f, 0.0f},
        {0.3f, kNaN, {20, 20000}, 0, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.5f, {20, 20000}, 7, 0.2f, 0.0078125f, 0.048f}, // the shortest time, 1 ms
    };
    for (const Case& c : cases) {
        const TapsValues v{c.time_s, c.feedback, 2.0f, c.cuts};
        const std::vector<Repeat> taps = repeats(v, kLayout, theme::ACCENT);
        ASSERT_EQ(taps.size(), c.count) << c.time_s << " s, feedback " << c.feedback;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const float n = float(i + 1);
            const float level = std::pow(c.feedback, n);
            const float norm = 1.0f + 20.0f * std::log10(level) / 48.0f;
            EXPECT_NEAR(taps[i].top.x, 28.0f + c.x_step * n, 1e-3f);
            EXPECT_NEAR(taps[i].height, std::max(0.9f * 128.0f * norm, 1.0f), 1e-3f);
            EXPECT_NEAR(taps[i].top.y, 166.0f - taps[i].height, 1e-3f);
            EXPECT_NEAR(taps[i].colour.a, 0.35f + 0.65f * norm, 1e-5f);
            const float u = std::min(n * c.blue_at_one, 1.0f);
            EXPECT_NEAR(taps[i].colour.r,
                        theme::ACCENT.r + u * (theme::ACCENT_BLUE.r - theme::ACCENT.r), 1e-5f);
        }
        if (c.count > 0) {
            EXPECT_NEAR(std::pow(c.feedback, float(c.count)), c.last_level, 1e-4f);
        }
    }
    // Full blue: at repeat 21 for a wide-open loop, at repeat 5 for crossed cuts.
    EXPECT_FLOAT_EQ(tone_fade({0.3f, 0.5f, 2.0f, LoopCuts{20, 20000}}), 0.12f);
    EXPECT_FLOAT_EQ(tone_fade({0.3f, 0.5f, 2.0f, LoopCuts{2000, 500}}), 0.62f);
    EXPECT_FLOAT_EQ(tone_fade({0.3f, 0.5f, 2.0f, std::nullopt}), 0.12f);
    EXPECT_NEAR(tone_fade({0.3f, 0.5f, 2.0f, LoopCuts{200, 2000}}), 0.12f + 1.0f / 3.0f, 1e-6f);
}

// The loop filter from its two one-poles as written out: c = 1 - exp(-2 pi fc / 48000),
// LP(c) = c / (1 - (1 - c) e^-jw), m = |LP(ch) (1 - LP(cl))|.
float loop_reference(float low_cut, float high_cut, float f) {
    const double w = 2.0 * std::numbers::pi * f / 48000.0;
    const std::complex<double> z = std::polar(1.0, -w);
    const auto lp = [&](double fc) {
        const double c = 1.0 - std::exp(-2.0 * std::numbers::pi * fc / 48000.0);
        return c / (1.0 - (1.0 - c) * z);
    };
    const std::complex<double> high = high_cut >= 20000.0f ? 1.0 : lp(high_cut);
    const std::complex<double> low = low_cut <= 20.0f ? 0.0 : lp(low_cut);
    return float(std::abs(high * (1.0 - low)));
}

TEST(TapsGeometry, LoopCurvesAreTheDelaysLoopFilterForOneAndThreePasses) {
    struct Case {
        LoopCuts cuts;
    };
    const PlotArea& loop = *kLayout.loop;
    for (const LoopCuts cuts : {LoopCuts{20, 20000}, LoopCuts{200, 5000}, LoopCuts{2000, 500},
                                LoopCuts{20, 1000}, LoopCuts{1000, 20000}}) {
        for (const int passes : {1, 3}) {
            const std::vector<Point> points = loop_curve(loop, cuts, passes);
            ASSERT_EQ(points.size(), 400u);
            for (const std::size_t o : {0, 100, 200, 300, 399}) {
                const float f = 20.0f * std::pow(1000.0f, float(o) / 400.0f);
                const float db =
                    -20.0f * std::log10(std::max(
                                 loop_reference(cuts.low_cut_hz, cuts.high_cut_hz, f), 1e-6f));
                const float y =
                    198.0f + 56.0f * std::clamp((float(passes) * db + 6.0f) / 42.0f, 0.0f, 1.0f);
                EXPECT_EQ(points[o].x, 28.0f + float(o));
                EXPECT_NEAR(points[o].y, y, 0.01f)
                    << cuts.low_cut_hz << ".." << cuts.high_cut_hz << " Hz, " << passes
                    << " passes, " << f << " Hz";
            }
        }
    }
    // A wide-open loop lies flat on the 0 dB line, a seventh down the area.
    for (const Point p : loop_curve(loop, {20, 20000}, 3)) {
        ASSERT_NEAR(p.y, 206.0f, 1e-4f);
    }
    EXPECT_EQ(loop_y(loop, 0.0f, 1), 254.0f);
    EXPECT_EQ(loop_y(loop, kNaN, 1), 254.0f);
    EXPECT_EQ(loop_y(loop, 4.0f, 1), 198.0f);
}

TEST(TapsGeometry, HandlesSitOnTheFirstRepeatAndOnTheOnePassCurve) {
    const TapsValues v{0.3f, 0.35f, 2.0f, LoopCuts{200, 5000}};
    const std::vector<TapsHandle> handles = taps_handles(v, kLayout);
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles[0].role, TapsRole::Echo);
    EXPECT_NEAR(handles[0].at.x, 88.0f, 1e-4f);
    const float norm = 1.0f + 20.0f * std::log10(0.35f) / 48.0f;
    EXPECT_NEAR(handles[0].at.y, 166.0f - norm * 128.0f * 0.9f, 1e-3f);
    EXPECT_NEAR(handles[0].at.y, repeats(v, kLayout, theme::ACCENT)[0].top.y, 1e-3f);
    EXPECT_EQ(handles[1].role, TapsRole::LowCut);
    EXPECT_NEAR(handles[1].at.x, 28.0f + 400.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(handles[1].at.y, loop_y(*kLayout.loop, loop_reference(200, 5000, 200), 1), 0.01f);
    EXPECT_EQ(handles[2].role, TapsRole::HighCut);
    EXPECT_NEAR(handles[2].at.x, 28.0f + 400.0f * std::log(250.0f) / std::log(1000.0f), 1e-3f);

    // No feedback: the echo point rests on the baseline. Tempo-synced: no
    // echo point, the loop points come first.
    EXPECT_EQ(taps_handles({0.3f, 0.0f, 2.0f, std::nullopt}, kLayout)[0].at, (Point{88, 165}));
    const auto synced = taps_handles({0.5f, 0.35f, std::nullopt, LoopCuts{20, 20000}}, kLayout);
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced[0].role, TapsRole::LowCut);
    EXPECT_EQ(synced[0].at.x, 28.0f);
    EXPECT_EQ(synced[1].at.x, 428.0f);
    // Degenerate values keep the handles finite.
    for (const TapsHandle& h : taps_handles({kNaN, kInf, kNaN, LoopCuts{kNaN, kInf}}, kLayout)) {
        EXPECT_TRUE(std::isfinite(h.at.x) && std::isfinite(h.at.y));
    }
}

TEST(TapsGeometry, PointerPositionsAskForTimesFeedbacksAndCuts) {
    EXPECT_NEAR(echo_time_at(2.0f, kLayout, 88.0f), 0.3f, 1e-6f);
    EXPECT_EQ(echo_time_at(2.0f, kLayout, 0.0f), 0.0f);
    EXPECT_NEAR(echo_time_at(0.1f, kLayout, 428.0f), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(echo_feedback_at(kLayout, 166.0f - 0.9f * 128.0f), 1.0f);
    EXPECT_FLOAT_EQ(echo_feedback_at(kLayout, -500.0f), 1.0f);
    EXPECT_NEAR(echo_feedback_at(kLayout, 166.0f), 0.003981f, 1e-6f);
    EXPECT_NEAR(echo_feedback_at(kLayout, 900.0f), 0.003981f, 1e-6f);
    EXPECT_NEAR(cut_at(kLayout, 28.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(cut_at(kLayout, 28.0f + 400.0f / 3.0f), 200.0f, 0.01f);
    EXPECT_NEAR(cut_at(kLayout, 900.0f), 20000.0f, 0.5f);
}

class DelayTapsDrag : public ::testing::Test {
protected:
    DelayTaps view(bool synced = false) {
        const auto& d = fx->delay;
        std::optional<DelayTaps::EchoParams> echo;
        if (!synced) {
            echo = DelayTaps::EchoParams{ParamHandle(fx->delay.time), ParamHandle(fx->delay.fb)};
        }
        return DelayTaps({.echo_params = echo,
                          .loop_params = DelayTaps::LoopParams{ParamHandle(fx->delay.lcut),
                                                               ParamHandle(fx->delay.hcut)},
                          .time_s = synced ? 0.5f : d.time.value(),
                          .feedback = d.fb.value()});
    }
    std::vector<TapsHandle> handles(bool synced = false) {
        const DelayTaps v = view(synced);
        return taps_handles(v.values(), kLayout);
    }
    // The centre of the active (larger) handle dot painted now, if any.
    std::optional<Point> lit_handle() {
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        for (const RecordedBox& box : painter.boxes()) {
            if (box.box.bounds.width == 13.0f) {
                return box.box.bounds.centre();
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {20, 30}, {416, 236}, kelvar_ui::testing::apply_edit};
};

TEST_F(DelayTapsDrag, TheEchoPointSetsTimeSidewaysAndFeedbackUpAndDown) {
    // Init: 0.3 s at feedback 0.35, the echo point at (88, 73.7).
    const Point echo = handles()[0].at;
    EXPECT_EQ(describe(driver.move_to(echo + Point{2, 2})), Edits{});
    EXPECT_EQ(driver.cursor(), CursorShape::OpenHand);
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Delay Time", "Begin Delay Feedback"}));
    EXPECT_TRUE(driver.outcome().captured);
    struct Step {
        Point to;
        Edits edits;
    };
    const Step steps[] = {
        // A quarter across the two-second axis is half a second; the top of
        // the echo area asks for full level, which the range holds at 0.95.
        {{128, 50}, {"Set Delay Time 0.5", "Set Delay Feedback 0.95"}},
        {{128, 40}, {}},
        // 24 dB down is half the height of the tallest tap.
        {{228, 166 - 0.45f * 128}, {"Set Delay Time 1", "Set Delay Feedback 0.0631"}},
        // Left of the axis is its shortest time, below the baseline 48 dB down.
        {{-40, 400}, {"Set Delay Time 0.02", "Set Delay Feedback 0.003981"}},
    };
    for (const Step& s : steps) {
        driver.rebuild(view());
        EXPECT_EQ(describe(driver.move_to(s.to)), s.edits) << s.to.x << "," << s.to.y;
        EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    }
    EXPECT_EQ(describe(driver.release()), (Edits{"End Delay Time", "End Delay Feedback"}));
    EXPECT_EQ(describe(driver.release()), Edits{});
}

TEST_F(DelayTapsDrag, LoopPointsSetTheirCutWithinItsRange) {
    struct Case {
        std::size_t handle;
        float to_x;
        Edits edits;
    };
    const Case cases[] = {
        // To the right edge: 20 kHz, which the low cut holds at 2 kHz.
        {1, 428, {"Begin Delay Low Cut", "Set Delay Low Cut 2000", "End Delay Low Cut"}},
        {2,
         28 + 400.0f * 2.0f / 3.0f,
         {"Begin Delay High Cut", "Set Delay High Cut 2000", "End Delay High Cut"}},
        // Down to 200 Hz: the high cut holds at its range's start, 500 Hz.
        {2,
         28 + 400.0f / 3.0f,
         {"Begin Delay High Cut", "Set Delay High Cut 500", "End Delay High Cut"}},
        // At its range's start already: nothing to change.
        {1, -50, {"Begin Delay Low Cut", "End Delay Low Cut"}},
    };
    for (const Case& c : cases) {
        fx->delay.lcut.set_value(20.0f);
        fx->delay.hcut.set_value(20000.0f);
        driver.rebuild(view());
        const Point at = handles()[c.handle].at;
        Edits edits = describe(driver.move_to(at));
        for (const auto& e : describe(driver.press(std::chrono::seconds(2)))) {
            edits.push_back(e);
        }
        driver.rebuild(view());
        for (const auto& e : describe(driver.move_to({c.to_x, at.y + 30}))) {
            edits.push_back(e);
        }
        for (const auto& e : describe(driver.release())) {
            edits.push_back(e);
        }
        EXPECT_EQ(edits, c.edits) << "handle " << c.handle << " to " << c.to_x;
    }
}

TEST_F(DelayTapsDrag, DoubleClickResetsEveryParameterOfTheHandle) {
    fx->delay.time.set_value(1.0f);
    fx->delay.fb.set_value(0.8f);
    driver.rebuild(view());
    const Point echo = handles()[0].at;
    driver.move_to(echo);
    driver.press();
    driver.release(std::chrono::milliseconds(50));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Delay Time", "Set Delay Time 0.3", "End Delay Time",
                     "Begin Delay Feedback", "Set Delay Feedback 0.35", "End Delay Feedback"}));
    EXPECT_EQ(describe(driver.release(std::chrono::milliseconds(50))), Edits{});
    // The low cut at its default already: its gesture without a Set.
    driver.rebuild(view());
    const Point low = handles()[1].at;
    driver.move_to(low);
    driver.press(std::chrono::seconds(2));
    driver.release(std::chrono::milliseconds(50));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Delay Low Cut", "End Delay Low Cut"}));
}

// Automation switches the delay's sync while a loop point is dragged: the
// echo point appears or goes, the list of handles changes shape under the
// pointer, and the drag keeps moving (and lighting) what it grabbed.
TEST_F(DelayTapsDrag, ADraggedHandleKeepsItsParametersWhenTheHandlesChange) {
    const Point low = handles()[1].at;
    driver.move_to(low);
    EXPECT_EQ(describe(driver.press()), Edits{"Begin Delay Low Cut"});
    driver.rebuild(view(true)); // synced: the low cut is handle 0 now, the high cut 1
    EXPECT_EQ(describe(driver.move_to({428, 300})), Edits{"Set Delay Low Cut 2000"});
    ASSERT_TRUE(lit_handle());
    EXPECT_NEAR(lit_handle()->x, handles(true)[0].at.x, 1e-3f);
    EXPECT_EQ(describe(driver.release()), Edits{"End Delay Low Cut"});
    EXPECT_FALSE(lit_handle());

    // Synced, the high cut is handle 1; unsynced it is handle 2 and handle 1 the low cut.
    driver.rebuild(view(true));
    const Point high = handles(true)[1].at;
    driver.move_to(high);
    EXPECT_EQ(describe(driver.press()), Edits{"Begin Delay High Cut"});
    driver.rebuild(view(false));
    EXPECT_EQ(describe(driver.move_to({28 + 400.0f * 2.0f / 3.0f, 300})),
              Edits{"Set Delay High Cut 2000"});
    EXPECT_NEAR(lit_handle()->x, handles(false)[2].at.x, 1e-3f);
    // A press that finds the drag still held (its release was lost) ends it.
    EXPECT_EQ(describe(driver.press()), Edits{"End Delay High Cut"});

    // The echo point grabbed, then synced away: its parameters still move and close.
    driver.rebuild(view(false));
    driver.move_to(handles()[0].at);
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Delay Time", "Begin Delay Feedback"}));
    driver.rebuild(view(true));
    EXPECT_EQ(describe(driver.move_to({128, 50})),
              (Edits{"Set Delay Time 0.5", "Set Delay Feedback 0.95"}));
    EXPECT_EQ(describe(driver.drop_state()), (Edits{"End Delay Time", "End Delay Feedback"}));
}

TEST_F(DelayTapsDrag, AViewWithoutParametersOnlyDraws) {
    kelvar_ui::testing::WidgetDriver<ParamEdit> shown(DelayTaps({.time_s = 0.3f, .feedback = 0.5f}),
                                                      {20, 30}, {416, 236});
    shown.move_to({88, 100});
    EXPECT_EQ(describe(shown.press()), Edits{});
    EXPECT_FALSE(shown.outcome().captured);
    EXPECT_EQ(shown.cursor(), CursorShape::None);
    RecordingPainter painter;
    shown.paint(painter, PaintContext{});
    for (const RecordedBox& box : painter.boxes()) {
        EXPECT_NE(box.box.bounds.width, 10.0f) << "no handle dot";
    }
}

TEST(DelayTapsView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    auto fx = effect_view::testing::make_fx_params();
    for (const Rect bounds :
         {Rect{0, 0, 280, 60}, Rect{0, 0, 20, 14}, Rect{0, 0, 150, 190}, Rect{0, 0, 280, 190}}) {
        kelvar_ui::testing::WidgetDriver<ParamEdit> driver(
            DelayTaps({.loop_params = DelayTaps::LoopParams{ParamHandle(fx->delay.lcut),
                                                            ParamHandle(fx->delay.hcut)},
                       .time_s = 0.3f,
                       .feedback = 0.5f}),
            {0, 0}, {bounds.width, bounds.height});
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(bounds.width));
    }
}

} // namespace
} // namespace kelvar_ui::widgets::delay_taps
