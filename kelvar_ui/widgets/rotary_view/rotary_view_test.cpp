#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::rotary_view {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

// Worked out from the layout rule: a = max(d, 0.15) + 0.12, b = max(d sin(half),
// 0.15) + 0.12, scale = min(iw / (0.38 + a), ih / 2b), the rotor centred so the
// drawing spans 0.38 m behind it to a in front.
TEST(RotaryGeometry, RotorAndMicrophonesFitTheView) {
    struct Case {
        Rect bounds;
        float distance_m, spread_deg;
        RotaryGeometry g;
        Point mic0, mic1;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // Init: 0.6 m at 120 degrees; half 60, a 0.72, b 0.6396, scale min(220/1.1, 130/1.2792).
        {{0, 0, 236, 146},
         0.6f,
         120,
         {100.724f, 73, 101.6236f, 0.6396f},
         {131.211f, 125.805f},
         {131.211f, 20.195f}},
        // 2 m at 0 degrees: both on the axis; a 2.12, b 0.27, scale min(220/2.5, 130/0.54).
        {{0, 0, 236, 146}, 2, 0, {41.44f, 73, 88, 0.27f}, {217.44f, 73}, {217.44f, 73}},
        // 0.4 m at 180 degrees: straight above and below the rotor.
        {{0, 0, 236, 146}, 0.4f, 180, {109.25f, 73, 125, 0.52f}, {109.25f, 123}, {109.25f, 23}},
        {{0, 0, 400, 100},
         1.2f,
         90,
         {179.6186f, 50, 43.3648f, 0.9685f},
         {216.415f, 86.796f},
         {216.415f, 13.204f}},
        // Out of range and NaN settings are held at the range's ends.
        {{0, 0, 236, 146}, 7, -30, {41.44f, 73, 88, 0.27f}, {217.44f, 73}, {217.44f, 73}},
        // NaN: 0.4 m at 0 degrees; a 0.52, scale min(220 / 0.9, 130 / 0.54).
        {{0, 0, 236, 146},
         nan,
         nan,
         {101.1481f, 73, 240.7407f, 0.27f},
         {197.4444f, 73},
         {197.4444f, 73}},
    };
    for (const Case& c : cases) {
        const RotaryGeometry g = rotary_geometry(c.bounds, c.distance_m, c.spread_deg);
        EXPECT_NEAR(g.cx, c.g.cx, 1e-3f) << c.distance_m << " " << c.spread_deg;
        EXPECT_NEAR(g.cy, c.g.cy, 1e-3f);
        EXPECT_NEAR(g.scale, c.g.scale, 1e-3f);
        EXPECT_NEAR(g.b, c.g.b, 1e-4f);
        const auto mics = microphones(g, c.distance_m, c.spread_deg);
        EXPECT_NEAR(mics[0].x, c.mic0.x, 1e-3f);
        EXPECT_NEAR(mics[0].y, c.mic0.y, 1e-3f);
        EXPECT_NEAR(mics[1].x, c.mic1.x, 1e-3f);
        EXPECT_NEAR(mics[1].y, c.mic1.y, 1e-3f);
    }
}

TEST(RotaryGeometry, RotorPointersAndPublishedPhases) {
    const RotaryGeometry g{100, 50, 200, 0.3f};
    struct Case {
        float phase;
        Point tip; // 0.15 m = 30 px out, clockwise from 3 o'clock
    };
    for (const Case c : {Case{0, {130, 50}}, Case{0.25f, {100, 80}}, Case{0.5f, {70, 50}},
                         Case{1.75f, {100, 20}}, Case{-0.25f, {100, 20}}}) {
        const Point tip = rotor_tip(g, c.phase, 0.15f);
        EXPECT_NEAR(tip.x, c.tip.x, 1e-3f) << c.phase;
        EXPECT_NEAR(tip.y, c.tip.y, 1e-3f) << c.phase;
    }
    kelvar_dsp::SharedValues rotary(3);
    const float published[] = {0.25f, 0.75f, 1.0f};
    rotary.publish(published, 3);
    const auto phases = published_rotor_phases(rotary);
    ASSERT_TRUE(phases);
    EXPECT_EQ(phases->horn, 0.25f);
    EXPECT_EQ(phases->drum, 0.75f);
    EXPECT_FALSE(published_rotor_phases(kelvar_dsp::SharedValues(1)));
    const float broken[] = {std::numeric_limits<float>::infinity(), 0.5f};
    rotary.publish(broken, 2);
    EXPECT_FALSE(published_rotor_phases(rotary));
}

class RotaryDrag : public ::testing::Test {
protected:
    RotaryView view() {
        return RotaryView({.distance_param = ParamHandle(fx->rotary.dist),
                           .spread_param = ParamHandle(fx->rotary.spread),
                           .distance_m = fx->rotary.dist.value(),
                           .spread_deg = fx->rotary.spread.value()});
    }
    Point centre_dot() {
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        for (const RecordedBox& box : painter.boxes()) {
            if (box.box.bounds.width == 4.0f) {
                return box.box.bounds.centre();
            }
        }
        return {};
    }

    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {0, 0}, {236, 146}, kelvar_ui::testing::apply_edit};
};

TEST_F(RotaryDrag, EitherMicrophoneSetsDistanceAndSpreadWhileTheDrawingHoldsStill) {
    // Init's rotor at (100.72, 73), 101.62 px per metre; microphone 0 below the axis.
    driver.move_to({131, 125});
    EXPECT_EQ(driver.cursor(), CursorShape::OpenHand);
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Rotary Distance", "Begin Rotary Spread"}));
    EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    struct Step {
        Point to;
        Edits edits;
    };
    const Step steps[] = {
        // Straight up from the rotor: 180 degrees at 60 px / 101.62 = 0.5904 m.
        {{100.724f, 13}, {"Set Rotary Distance 0.5904", "Set Rotary Spread 180"}},
        // On the axis 2.5 m out: the range holds it at 2 m; 0 degrees.
        {{100.724f + 254.06f, 73}, {"Set Rotary Distance 2", "Set Rotary Spread 0"}},
        // Behind the rotor: 180 degrees; close in, held at 0.4 m.
        {{80, 73}, {"Set Rotary Distance 0.4", "Set Rotary Spread 180"}},
        // 45 degrees below the axis is a 90-degree spread.
        {{100.724f + 71.86f, 73 + 71.86f}, {"Set Rotary Distance 1", "Set Rotary Spread 90"}},
    };
    for (const Step& s : steps) {
        driver.rebuild(view());
        EXPECT_EQ(describe(driver.move_to(s.to)), s.edits) << s.to.x << "," << s.to.y;
        // The rotor stays where it was at the press although the values changed.
        EXPECT_NEAR(centre_dot().x, 100.724f, 1e-3f);
    }
    EXPECT_EQ(describe(driver.release()), (Edits{"End Rotary Distance", "End Rotary Spread"}));
    driver.rebuild(view());
    // Released, the drawing fits the new values: 1 m at 90 degrees.
    EXPECT_NEAR(centre_dot().x, rotary_geometry({0, 0, 236, 146}, 1, 90).cx, 1e-3f);
    EXPECT_NE(centre_dot().x, 100.724f);
}

TEST_F(RotaryDrag, DoubleClickResetsBothAndADroppedDragEndsThem) {
    fx->rotary.dist.set_value(1.2f);
    fx->rotary.spread.set_value(40);
    driver.rebuild(view());
    const RotaryGeometry g = rotary_geometry({0, 0, 236, 146}, 1.2f, 40);
    const Point upper = microphones(g, 1.2f, 40)[1];
    driver.move_to(upper);
    driver.press();
    driver.release(std::chrono::milliseconds(40));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Rotary Distance", "Set Rotary Distance 0.6", "End Rotary Distance",
                     "Begin Rotary Spread", "Set Rotary Spread 120", "End Rotary Spread"}));
    driver.rebuild(view());
    driver.move_to(microphones(rotary_geometry({0, 0, 236, 146}, 0.6f, 120), 0.6f, 120)[0]);
    driver.press();
    EXPECT_EQ(describe(driver.drop_state()), (Edits{"End Rotary Distance", "End Rotary Spread"}));
}

TEST(RotaryDisplay, WithoutParametersNothingAnswersAndTheMicrophonesAreGreyDots) {
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver(
        RotaryView({.distance_m = 0.6f, .spread_deg = 120, .rotor_phases = RotorPhases{0, 0.5f}}),
        {0, 0}, {236, 146});
    driver.move_to({131.2f, 125.8f});
    EXPECT_EQ(describe(driver.press()), Edits{});
    EXPECT_FALSE(driver.outcome().captured);
    EXPECT_EQ(driver.cursor(), CursorShape::None);
    RecordingPainter painter;
    driver.paint(painter, PaintContext{});
    int grey_dots = 0;
    for (const RecordedBox& box : painter.boxes()) {
        if (box.box.bounds.width == 8.0f) {
            EXPECT_EQ(box.background, Background(theme::TEXT_SECONDARY));
            ++grey_dots;
        }
    }
    EXPECT_EQ(grey_dots, 2);
}

} // namespace
} // namespace kelvar_ui::widgets::rotary_view
