#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/fx_pad/fx_pad.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::fx_pad {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

// A 200 x 150 pad view at the origin: the pad is (16, 16, 168, 118).
const PlotArea kPad = pad_area({0, 0, 200, 150});

TEST(PadGeometry, PositionsMapAcrossThePadWithTheTopAtOne) {
    struct Case {
        PadPosition position;
        Point point;
    };
    for (const Case c :
         {Case{{0, 0}, {16, 134}}, Case{{1, 1}, {184, 16}}, Case{{0.5f, 0.25f}, {100, 104.5f}}}) {
        const Point p = pad_point(kPad, c.position);
        EXPECT_NEAR(p.x, c.point.x, 1e-4f);
        EXPECT_NEAR(p.y, c.point.y, 1e-4f);
        const PadPosition back = pad_position(kPad, c.point);
        EXPECT_NEAR(back.u, c.position.u, 1e-6f);
        EXPECT_NEAR(back.v, c.position.v, 1e-6f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(pad_position(kPad, {-40, 400}), (PadPosition{0, 0}));
    EXPECT_EQ(pad_position(kPad, {900, -90}), (PadPosition{1, 1}));
    EXPECT_EQ(pad_position(kPad, {nan, nan}), (PadPosition{0, 0}));
    EXPECT_EQ(pad_area({0, 0, 20, 20}), (PlotArea{16, 16, 1, 1}));
    // Shift: 100 px to the right on a pad 168 wide moves X by 0.0595.
    const PadPosition fine = fine_move(kPad, {0.5f, 0.5f}, {100, 75}, {200, 75});
    EXPECT_NEAR(fine.u, 0.5595f, 1e-4f);
    EXPECT_EQ(fine.v, 0.5f);
    EXPECT_EQ(fine_move(kPad, {0.99f, 0.01f}, {0, 0}, {900, 900}), (PadPosition{1, 0}));
}

// Whether a box stays off every line of the pad's grid.
bool clear_of_grid(const PlotArea& pad, const Rect& box) {
    for (int k = 0; k <= 4; ++k) {
        if (box.intersects(pad_vertical_line(pad, k)) ||
            box.intersects(pad_horizontal_line(pad, k))) {
            return false;
        }
    }
    return true;
}

bool inside(const Rect& box, const Rect& area) {
    return box.x >= area.x && box.y >= area.y && box.right() <= area.right() &&
           box.bottom() <= area.bottom();
}

TEST(PadGeometry, RangeLabelsStayInsideClearOfTheGridOrAreLeftOut) {
    struct Case {
        Rect bounds;
        PadRangeTexts texts;
        std::vector<std::string> shown; // X low, X high, Y high, Y low as far as they fit
    };
    const PadRangeTexts delay{
        {"0.020 s", "0.020"}, {"2.000 s", "2.000"}, {"0.00 ms", "0.00"}, {"15.00 ms", "15.00"}};
    const PadRangeTexts eq{
        {"100 Hz", "100"}, {"10.0 kHz", "10.0"}, {"-18.00 dB", "-18.00"}, {"18.00 dB", "18.00"}};
    const Case cases[] = {
        // The pads of the effects page: 224 wide, so a cell of the grid is 48.
        {{660, 170, 224, 192}, delay, {"0.020 s", "2.000 s", "15.00 ms", "0.00 ms"}},
        {{660, 170, 224, 192}, eq, {"100 Hz", "10.0 kHz", "18.00 dB", "-18.00"}},
        {{0, 0, 260, 180}, eq, {"100 Hz", "10.0 kHz", "18.00 dB", "-18.00 dB"}},
        // A grid row too low for a label: Y's ends are left out.
        {{0, 0, 260, 60}, delay, {"0.020 s", "2.000 s"}},
        {{0, 0, 40, 30}, delay, {}},
    };
    for (const Case& c : cases) {
        const PlotArea pad = pad_area(c.bounds);
        const effect_view::ViewLabels labels = pad_range_labels(c.bounds, c.texts);
        std::vector<std::string> shown;
        for (const effect_view::ViewLabel& label : labels.labels()) {
            shown.push_back(label.text);
            const Rect box = label.box();
            EXPECT_TRUE(inside(box, c.bounds)) << label.text;
            EXPECT_TRUE(clear_of_grid(pad, box)) << label.text;
            // Y's ends inside the pad, X's under it.
            const bool y_end = label.at.y < pad.bottom();
            EXPECT_TRUE(y_end ? inside(box, pad.rect()) : box.y > pad.bottom()) << label.text;
        }
        EXPECT_EQ(shown, c.shown) << c.bounds.width << " x " << c.bounds.height;
    }
}

TEST(PadGeometry, ReadoutSitsAboveRightOfTheDotAndFlipsAtTheEdges) {
    const Rect view{0, 0, 300, 200};
    struct Case {
        Point dot;
        std::size_t characters;
        Rect box; // width = characters x 6.6 + 16
    };
    for (const Case c : {
             Case{{100, 100}, 10, {118, 46, 82, 42}}, // right of and above the dot
             Case{{250, 100}, 10, {150, 46, 82, 42}}, // near the right edge: to the left
             Case{{100, 40}, 10, {118, 56, 82, 42}},  // near the top: below
             Case{{60, 40}, 40, {4, 56, 280, 42}},    // too wide either way: held at the left
         }) {
        const Rect box = readout_box(view, c.dot, c.characters);
        EXPECT_NEAR(box.x, c.box.x, 1e-3f) << c.dot.x << "," << c.dot.y;
        EXPECT_NEAR(box.y, c.box.y, 1e-3f) << c.dot.x << "," << c.dot.y;
        EXPECT_NEAR(box.width, c.box.width, 1e-3f);
        EXPECT_EQ(box.height, 42.0f);
    }
}

// The Rotary panel's pad: Spread (0..180 degrees) across, Distance (0.4..2 m) up.
class PadDrag : public ::testing::Test {
protected:
    FxPad view(std::optional<float> x_shown = std::nullopt) {
        return FxPad({.x_shown = x_shown,
                      .x_param = ParamHandle(fx->rotary.spread),
                      .y_param = ParamHandle(fx->rotary.dist),
                      .x_label = "Spread",
                      .y_label = "Distance",
                      .mix_param = ParamHandle(fx->rotary.mix)});
    }
    std::vector<std::string> play(const UiEvent& e,
                                  std::chrono::milliseconds after = std::chrono::seconds(1)) {
        return describe(driver.play(e, after));
    }

    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {0, 0}, {200, 150}, kelvar_ui::testing::apply_edit};
};

TEST_F(PadDrag, APressJumpsTheDragFollowsAndShiftMakesItFine) {
    driver.move_to({184, 16});
    EXPECT_EQ(driver.cursor(), CursorShape::Crosshair);
    // The top-right corner is both maxima.
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Rotary Spread", "Begin Rotary Distance",
                                               "Set Rotary Spread 180", "Set Rotary Distance 2"}));
    EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    EXPECT_EQ(describe(driver.move_to({100, 75})),
              (Edits{"Set Rotary Spread 90", "Set Rotary Distance 1.2"}));
    // Outside the pad the axes stay at their ends.
    EXPECT_EQ(describe(driver.move_to({-50, 400})),
              (Edits{"Set Rotary Spread 0", "Set Rotary Distance 0.4"}));
    EXPECT_EQ(describe(driver.move_to({100, 75})),
              (Edits{"Set Rotary Spread 90", "Set Rotary Distance 1.2"}));
    // Shift pressed mid-drag: a tenth of the travel, from where the drag is. The
    // distance stays, exactly, so it is not set again.
    EXPECT_EQ(play(UiEvent::modifiers_changed({.shift = true})), Edits{});
    EXPECT_EQ(describe(driver.move_to({200, 75})), (Edits{"Set Rotary Spread 100.7"}));
    EXPECT_EQ(play(UiEvent::modifiers_changed({})), Edits{});
    EXPECT_EQ(describe(driver.move_to({16, 134})),
              (Edits{"Set Rotary Spread 0", "Set Rotary Distance 0.4"}));
    EXPECT_EQ(describe(driver.release()), (Edits{"End Rotary Spread", "End Rotary Distance"}));

    // A Shift press sets nothing: the fine drag starts from the set values.
    fx->rotary.spread.set_value(90);
    driver.rebuild(view());
    play(UiEvent::modifiers_changed({.shift = true}));
    driver.move_to({150, 50});
    EXPECT_EQ(describe(driver.press()), (Edits{"Begin Rotary Spread", "Begin Rotary Distance"}));
    EXPECT_EQ(describe(driver.move_to({150, 50 - 118})), Edits{"Set Rotary Distance 0.56"});
    EXPECT_EQ(describe(driver.release()), (Edits{"End Rotary Spread", "End Rotary Distance"}));
}

TEST_F(PadDrag, DoubleClickResetsBothAxesAndALostReleaseEndsTheDrag) {
    driver.move_to({60, 60});
    driver.press();
    driver.release(std::chrono::milliseconds(40));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Rotary Spread", "Set Rotary Spread 120", "End Rotary Spread",
                     "Begin Rotary Distance", "Set Rotary Distance 0.6", "End Rotary Distance"}));
    EXPECT_TRUE(driver.outcome().captured);
    EXPECT_EQ(describe(driver.release()), Edits{});

    // A press that finds the drag still open ends it before it starts anew.
    driver.move_to({100, 75});
    driver.press();
    driver.move_to({300, 300}); // the release happens outside the window
    EXPECT_EQ(describe(driver.press()), (Edits{"End Rotary Spread", "End Rotary Distance"}));
    EXPECT_EQ(describe(driver.move_to({100, 75})), Edits{});
    // A press outside the pad starts nothing.
    driver.move_to({250, 75});
    EXPECT_EQ(describe(driver.press()), Edits{});
    EXPECT_FALSE(driver.outcome().captured);
    driver.move_to({100, 75});
    driver.press();
    EXPECT_EQ(describe(driver.drop_state()), (Edits{"End Rotary Spread", "End Rotary Distance"}));
}

TEST_F(PadDrag, TheWheelOverThePadChangesTheMix) {
    fx->rotary.mix.set_value(0.5f);
    driver.rebuild(view());
    driver.move_to({100, 75});
    EXPECT_EQ(play(UiEvent::wheel_lines(0, 1)),
              (Edits{"Begin Rotary Mix", "Set Rotary Mix 0.53", "End Rotary Mix"}));
    EXPECT_TRUE(driver.outcome().captured);
    EXPECT_EQ(play(UiEvent::wheel_pixels(0, -40)),
              (Edits{"Begin Rotary Mix", "Set Rotary Mix 0.5", "End Rotary Mix"}));
    fx->rotary.mix.set_value(1.0f);
    EXPECT_EQ(play(UiEvent::wheel_lines(0, 2)), (Edits{"Begin Rotary Mix", "End Rotary Mix"}));
    // Not while dragging, not outside the pad, not without a Mix.
    driver.press();
    EXPECT_EQ(play(UiEvent::wheel_lines(0, -1)), Edits{});
    driver.release();
    driver.move_to({250, 75});
    EXPECT_EQ(play(UiEvent::wheel_lines(0, -1)), Edits{});
    FxPad no_mix(
        {.x_param = ParamHandle(fx->rotary.spread), .y_param = ParamHandle(fx->rotary.dist)});
    kelvar_ui::testing::WidgetDriver<ParamEdit> bare(std::move(no_mix), {0, 0}, {200, 150});
    bare.move_to({100, 75});
    EXPECT_EQ(describe(bare.play(UiEvent::wheel_lines(0, 1))), Edits{});
}

TEST_F(PadDrag, AModulatedAxisDrawsALineBackToTheSetPosition) {
    auto modulation_lines = [&] {
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        int lines = 0;
        for (const RecordedFrame& frame : painter.frames()) {
            for (const ShapeFrame::Operation& op : frame.operations) {
                if (op.stroke && op.stroke->paint == Paint(Colour::rgba8(203, 99, 182, 0.7f))) {
                    ++lines;
                }
            }
        }
        return lines;
    };
    const float set = fx->rotary.spread.base_normalized_value();
    driver.rebuild(view(set + 0.001f));
    EXPECT_EQ(modulation_lines(), 0);
    driver.rebuild(view(set + 0.2f));
    EXPECT_EQ(modulation_lines(), 1);
}

} // namespace
} // namespace kelvar_ui::widgets::fx_pad
