// Sizes and positions of the plug-in's own controls, what their looks depend
// on, and the cursor and drag rules of the sliders.

#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/widgets/drawbar_slider.hpp"
#include "tavlin/widgets/three_slot_column.hpp"
#include "tavlin/widgets/toggle_switch.hpp"
#include "tavlin/widgets/value_slider.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace tavlin::widgets {
namespace {

using namespace platform::gui;
using kelvar_ui::testing::apply_edit;
using kelvar_ui::testing::WidgetDriver;
using Edits = std::vector<ParamEdit>;

// Used below as degenerate widths, heights, limits and maximums.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A ToggleSwitch is 52 wide in every row. Its height is 74 for one caption line and grows by 15
// for each further line. A trailing newline adds nothing, but an empty line between two others
// counts, so "a\n\nb" is 74 + 2 x 15 = 104, and an empty caption still gets 74.
TEST(ToggleSizes, FollowTheCaptionLinesAndTheTextEstimate) {
    struct SwitchRow {
        const char* label;
        float height;
    } switches[] = {{"Key Comp", 74}, {"Key\nComp", 89}, {"", 74}, {"Perc\n", 74}, {"a\n\nb", 104}};
    for (const SwitchRow& row : switches) {
        EXPECT_EQ(ToggleSwitch::size(row.label), (Size{52, row.height})) << row.label;
    }
    // Without text a pill is only its base size, 22 x 23, or 18 x 18 when compact; compact also
    // lowers the font estimate from 11 to 10.5.
    struct PillRow {
        std::optional<std::string> text;
        bool compact;
        Size size;
    } pills[] = {{"Cabinet", true, {68, 18}},  // ceil(23 + 7 x 10.5 x 0.6)
                 {"Cabinet", false, {76, 23}}, // ceil(29 + 7 x 11 x 0.6)
                 {std::nullopt, false, {22, 23}},
                 {std::nullopt, true, {18, 18}}};
    for (const PillRow& row : pills) {
        EXPECT_EQ(TogglePill::size(row.text, row.compact), row.size);
    }
    // Arranged at exactly that size, whatever the limits.
    params::OrganParams p;
    // Placed at origin {5, 5} inside 10 x 10 limits; the bounds keep that origin with the compact
    // size from the table.
    WidgetDriver<ParamEdit> pill(
        TogglePill(ParamHandle(p.fx.rotary.on), "Cabinet", WHITE).compact(), {5, 5}, {10, 10});
    EXPECT_EQ(pill.bounds(), (Rect{5, 5, 68, 18}));
}

TEST(TogglePill, StaysLitWhileHeldAndADisabledSwitchIgnoresEverything) {
    params::OrganParams p;
    // Starting from off, a press turns the switch on, so its set edit carries 1.
    p.fx.rotary.on.set_value(false);
    const ParamHandle on(p.fx.rotary.on);
    // Without an apply function the driver only records the edits, so the parameter stays off
    // throughout and any lit look comes from the held state alone.
    WidgetDriver<ParamEdit> pill(TogglePill(on, std::nullopt, WHITE), {0, 0}, {100, 100});
    auto pressed_look = [&] {
        RecordingPainter painter;
        pill.paint(painter, PaintContext{});
        // A pressed box starts with the inverted gradient and has no drop shadow.
        return painter.boxes()[0].box.shadow.colour.a == 0.0f;
    };
    // Before any press the pill is neither on nor held, so its first box has a shadow.
    EXPECT_FALSE(pressed_look());
    pill.move_to({10, 10});
    EXPECT_EQ(pill.cursor(), CursorShape::PointingHand);
    // One press yields the whole gesture, begin, set and end, instead of a begin held open until
    // the release.
    EXPECT_EQ(pill.press(),
              (Edits{ParamEdit::begin(on), ParamEdit::set(on, 1.0f), ParamEdit::end(on)}));
    EXPECT_TRUE(pressed_look()); // not applied, yet lit while held
    // Moving outside the bounds does not cancel the hold; only the release does.
    pill.move_to({200, 200});
    pill.release(); // released elsewhere: it still lets go
    EXPECT_FALSE(pressed_look());

    // A disabled switch under the pointer: the press gives no edits and the cursor has no shape of
    // its own.
    WidgetDriver<ParamEdit> off(ToggleSwitch(ParamHandle(p.perc_soft), "Soft", WHITE).disabled(),
                                {0, 0}, {100, 100});
    off.move_to({26, 30});
    EXPECT_EQ(off.press(), Edits{});
    EXPECT_EQ(off.cursor(), CursorShape::None);
    RecordingPainter painter;
    off.paint(painter, PaintContext{});
    // The fourth box is the divider; with the switch disabled, both it and the caption text are
    // drawn at 0.4 alpha.
    const RecordedBox divider = painter.boxes()[3];
    EXPECT_EQ(divider.box.bounds, (Rect{6, 31.5f, 40, 1}));
    EXPECT_EQ(std::get<Colour>(divider.background), BLACK.with_alpha(0.4f));
    EXPECT_EQ(painter.texts()[0].colour.a, 0.4f);
}

TEST(DrawbarSlider, TheHandleRunsAlongTheSlotFromItsZeroEnd) {
    params::OrganParams p;
    const ParamHandle level(p.upper[0].level);
    // Each call sets the level, builds a fresh 26 x 200 driver and returns the boxes the slider
    // paints itself; the drawbar style pairs a white tab with the inverted direction.
    auto paint = [&](std::int32_t value, bool drawbar_style) {
        p.upper[0].level.set_value(value);
        WidgetDriver<ParamEdit> d(
            DrawbarSlider(level)
                .height(SizeRule::fill())
                .handle_colour(drawbar_style ? std::optional<Colour>(WHITE) : std::nullopt)
                .inverted(drawbar_style),
            {0, 0}, {26, 200});
        RecordingPainter painter;
        d.paint(painter, PaintContext{});
        return painter.boxes();
    };
    // Drawbar style, inverted (the ticks and the slot are a cached drawing): fill, handle...
    std::vector<RecordedBox> at_zero = paint(0, true);
    EXPECT_EQ(at_zero[0].box.bounds, (Rect{11, 4, 4, 4})); // a 4 x 4 dot at the slot top
    // With no value band the slot top is 6 and the travel is 200 - 28 = 172. The 22 wide tab
    // centres on x 13 and y 6, so it spans 2 to 24 across and 0 to 12 down.
    EXPECT_EQ(at_zero[1].box.bounds, (Rect{2, 0, 22, 12}));
    // At 8 the handle lands at 6 + 172 = 178, the far end of the slot, and the fill runs from y 4
    // to 180.
    std::vector<RecordedBox> at_eight = paint(8, true);
    EXPECT_EQ(at_eight[0].box.bounds, (Rect{11, 4, 4, 176}));
    EXPECT_EQ(at_eight[1].box.bounds, (Rect{2, 172, 22, 12}));
    // The plain style keeps a band for the value text and grows upwards.
    std::vector<RecordedBox> plain = paint(0, false);
    EXPECT_EQ(plain[0].box.bounds, (Rect{11, 15 + 6 + 157 - 2, 4, 4})); // the dot at the bottom
    // A height of 20 leaves 20 - 15 - 28 = -23, which clamps to no travel.
    EXPECT_EQ(DrawbarGeometry::of({0, 0, 26, 20}, false, false).travel, 0.0f);
    // A NaN height fails the travel > 0 test, so it also gives 0.
    EXPECT_EQ(DrawbarGeometry::of({0, 0, 26, kNan}, true, true).travel, 0.0f);
    // With no travel, position_value returns 0 for any point instead of dividing by zero.
    EXPECT_EQ(DrawbarGeometry::of({0, 0, 26, 20}, false, false).track().position_value({13, 5}),
              0.0f);
}

TEST(DrawbarSlider, TheCursorHidesOnlyInTheFineDragAndADisabledDragEnds) {
    params::OrganParams p;
    p.upper[0].level.set_value(4);
    const ParamHandle level(p.upper[0].level);
    auto drawbar = [&](bool disabled, bool muted) {
        return DrawbarSlider(level)
            .height(SizeRule::fill())
            .inverted()
            .disabled(disabled)
            .muted(muted);
    };
    // apply_edit makes the driver apply each edit, so the parameter follows the drag; muted only
    // dims the slider.
    WidgetDriver<ParamEdit> d(drawbar(false, true), {0, 0}, {26, 200}, apply_edit);
    d.move_to({13, 150});
    EXPECT_EQ(d.cursor(), CursorShape::PointingHand);
    EXPECT_EQ(d.press().size(), 2u); // muted, yet it drags: Begin and the jump to 7
    EXPECT_FALSE(d.pointer_control().hidden());
    // Holding Shift mid drag switches to the fine drag. The next move warps the pointer, so it is
    // hidden and the cursor shape is Hidden.
    d.play(UiEvent::modifiers_changed({.shift = true}));
    d.move_to({13, 110});
    EXPECT_TRUE(d.pointer_control().hidden());
    EXPECT_EQ(d.cursor(), CursorShape::Hidden);
    // Letting go of Shift leaves the fine drag and shows the pointer again, while the drag itself
    // stays open.
    d.play(UiEvent::modifiers_changed({}));
    EXPECT_FALSE(d.pointer_control().hidden());
    // Rebuilt as disabled, the next event of any kind ends the open drag with a lone End and
    // clears the hover.
    d.rebuild(drawbar(true, false));
    EXPECT_EQ(d.move_to({13, 120}), (Edits{ParamEdit::end(level)}));
    EXPECT_EQ(d.cursor(), CursorShape::None);
    // drop_state has nothing left to end, since the drag is already closed.
    EXPECT_TRUE(d.drop_state().empty());

    // A second press before the release ends the first drag; then the
    // slider is dropped mid fine drag: the gesture ends and the cursor comes back.
    WidgetDriver<ParamEdit> e(drawbar(false, false), {0, 0}, {26, 200});
    // With Shift held before the press, the press begins a fine drag: only Begin, with no jump to
    // the pointer.
    e.play(UiEvent::modifiers_changed({.shift = true}));
    e.move_to({13, 100});
    EXPECT_EQ(e.press(), (Edits{ParamEdit::begin(level)}));
    // The second press finds the drag still open and ends it before beginning again; each fine
    // begin hides the pointer, so hides reaches 2.
    EXPECT_EQ(e.press(), (Edits{ParamEdit::end(level), ParamEdit::begin(level)}));
    EXPECT_EQ(e.pointer_control().hides, 2);
    EXPECT_TRUE(e.pointer_control().hidden());
    EXPECT_EQ(e.drop_state(), (Edits{ParamEdit::end(level)}));
    EXPECT_FALSE(e.pointer_control().hidden());
}

TEST(ValueSlider, HeightTravelAndFill) {
    params::OrganParams p;
    const ParamHandle amount(p.mod.slots[0].amt);
    // A fill height gives 12 without a label and 31 with one, capped by a 20 high room. A fixed
    // height is kept as given, and a NaN one becomes 0. The width fills all 200 in every row.
    struct Row {
        std::optional<std::string> label;
        SizeRule height;
        float room_height;
        float expected;
    } rows[] = {{std::nullopt, SizeRule::fill(), 100, 12},
                {"Amount", SizeRule::fill(), 100, 31},
                {"Amount", SizeRule::fill(), 20, 20},
                {std::nullopt, SizeRule::fixed(18), 100, 18},
                {std::nullopt, SizeRule::fixed(kNan), 100, 0}};
    for (const Row& row : rows) {
        WidgetDriver<ParamEdit> d(ValueSlider(amount).label(row.label).height(row.height), {0, 0},
                                  {200, row.room_height});
        EXPECT_EQ(d.bounds().height, row.expected);
        EXPECT_EQ(d.bounds().width, 200);
    }
    // A 10 wide slider would leave no travel, but the geometry keeps at least 1 so positions never
    // divide by zero; a NaN width gives the same 1.
    EXPECT_EQ(ValueSliderGeometry::of({0, 0, 10, 12}).travel, 1.0f); // never 0
    EXPECT_EQ(ValueSliderGeometry::of({0, 0, kNan, 12}).travel, 1.0f);
    // Point x 53 maps to 0.25, so at a width of 200 the track starts at x 6 and is 188 long: 47 /
    // 188 = 0.25.
    EXPECT_EQ(ValueSliderGeometry::of({0, 0, 200, 12}).track().position_value({6 + 47, 0}), 0.25f);

    // Bipolar at the centre: a 4 x 4 dot there; at -1: from the left end to the centre.
    auto fill = [&](float value) {
        // Each call sets the amount and paints a fresh bipolar slider 200 x 12.
        p.mod.slots[0].amt.set_value(value);
        WidgetDriver<ParamEdit> d(ValueSlider(amount).bipolar(), {0, 0}, {200, 12});
        RecordingPainter painter;
        d.paint(painter, PaintContext{});
        return painter.boxes()[3].box.bounds; // after the recessed track's three boxes
    };
    // The centre of the track 6..194 is x 100; a zero-length fill padded 2 px at each side spans
    // 98 to 102.
    EXPECT_EQ(fill(0.0f), (Rect{98, 4, 4, 4}));
    // At -1 the fill runs from the left end, 6 padded to 4, to the centre 100 padded to 102: 98
    // wide.
    EXPECT_EQ(fill(-1.0f), (Rect{4, 4, 98, 4}));
}

// A test child with a fill width and a fixed height, resolved against whatever limits it is
// arranged in; it paints nothing.
class Block final : public WidgetBase {
public:
    explicit Block(float height) : height_(height) {}
    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fixed(height_)}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fill(), SizeRule::fixed(height_), {}));
    }
    void paint(const WidgetState&, Painter&, const PaintContext&, Layout,
               PointerState) const override {}

private:
    float height_;
};

TEST(ThreeSlotColumn, TheCentreIsTheLargestSquareThatFits) {
    struct Row {
        Size room;
        float max_centre;
        float side;
    } rows[] = {
        {{kInf, kInf}, 240, 240}, {{kInf, kInf}, kNan, 240}, {{500, 300}, 240, 300 - 60 - 12},
        {{150, 600}, 240, 150},   {{800, 800}, 240, 240},    {{200, 60}, 240, 0},
        {{200, 40}, 240, 0},      {{kNan, 500}, 240, 240},   {{200, 500}, -5, 0},
    };
    // The side is bounded by the width, by max_centre and by the height left after two 30 high
    // blocks and two 6 gaps, for example 300 - 60 - 12 = 228. Too little height or a negative
    // maximum gives 0, a NaN room width is passed over, and a NaN maximum in unbounded room gives
    // 240.
    for (const Row& row : rows) {
        // The centre is a 500 high block, taller than any side in the table, so its square comes
        // from the column alone.
        ThreeSlotColumn<ParamEdit> column(Block(30), Element<ParamEdit>(Block(500)), Block(30), 6,
                                          row.max_centre);
        WidgetDriver<ParamEdit> d(std::move(column), {0, 0}, row.room);
        const float side = row.side;
        EXPECT_EQ(d.bounds().width, side) << row.room.width << "x" << row.room.height;
        ASSERT_EQ(d.node().children.size(), 3u);
        const auto& c = d.node().children;
        // The top block keeps its 30 height unless the room is lower.
        EXPECT_EQ(c[0].bounds, (Rect{0, 0, side, std::min(30.0f, row.room.height)}));
        EXPECT_EQ(c[1].bounds.position(), (Point{0, c[0].bounds.height + 6}));
        EXPECT_EQ(c[1].bounds.size(), (Size{side, side}));
        // Below the full square, even when the centre is smaller.
        EXPECT_EQ(c[2].bounds.y, c[0].bounds.height + side + 12);
        // The column's height adds all three children and both 6 gaps.
        EXPECT_EQ(d.bounds().height, c[0].bounds.height + side + c[2].bounds.height + 12);
    }
    // A NaN height is ignored, leaving the smaller of the width and the maximum.
    EXPECT_EQ(three_slot_side(300, kNan, 240), 240);
    EXPECT_EQ(three_slot_side(100, -kInf, kNan), 100); // no height to go by: the width
}

} // namespace
} // namespace tavlin::widgets
