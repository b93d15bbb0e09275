#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::gui;
using namespace platform::params;
using namespace std::chrono_literals;
using kelvar_ui::testing::apply_edit;
using kelvar_ui::testing::WidgetDriver;
using Edits = std::vector<ParamEdit>;
using Tag = ParamEdit::Tag;

constexpr Point kCentre{24, 18}; // of a 36-pixel knob with a label at the origin

// `prefix` followed by the number. Appended rather than prepended: GCC 12 at
// -O3 takes the insert at the front of a temporary string for an overlapping
// copy (-Wrestrict).
std::string numbered(std::string prefix, int i) {
    prefix += std::to_string(i);
    return prefix;
}

std::vector<ChoiceVariant> divisions() {
    std::vector<ChoiceVariant> v;
    for (int i = 0; i < 13; ++i) {
        v.push_back({numbered("d", i), numbered("Division ", i)});
    }
    return v;
}

class KnobTest : public ::testing::Test {
protected:
    WidgetDriver<ParamEdit> knob(Knob k) {
        return WidgetDriver<ParamEdit>(std::move(k), {0, 0}, {100, 100}, apply_edit);
    }
    // A move by dy from the press point, then the pointer warped back onto it.
    static Edits drag_by(WidgetDriver<ParamEdit>& d, float dy) {
        Edits out = d.move_to({kCentre.x, kCentre.y + dy});
        d.move_to(kCentre);
        return out;
    }
    static void expect_set(const Edits& edits, const ParamHandle& h, float value) {
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].tag, Tag::Set);
        EXPECT_EQ(edits[0].handle, h);
        EXPECT_NEAR(edits[0].value, value, 1e-5f);
    }

    ContinuousParameter level{"Level", 0.0f, FloatValueRange::linear(0, 1)};
    ContinuousParameter steps{"Steps", 5.0f, FloatValueRange::linear(0, 10), {.step_size = 1.0f}};
    ContinuousParameter amount{"Amount", 0.0f, FloatValueRange::linear(-1, 1)};
    ChoiceParameter division{"Division", 0, divisions()};
    ChoiceParameter source{"Source", 0, {{"a", "A"}, {"b", "B"}}};
    ParamHandle h{level}, stepped{steps}, amt{amount}, choice{division}, src{source};
};

TEST_F(KnobTest, SizesAndRingFollowTheDiameter) {
    EXPECT_EQ(KnobGeometry::size(36, false), (Size{36, 36}));
    EXPECT_EQ(KnobGeometry::size(36, true), (Size{48, 54}));
    EXPECT_EQ(Knob(h).size(24).show_value().measure().height, SizeRule::fixed(42));
    EXPECT_EQ(Knob(h).measure().width, SizeRule::fixed(36));
    const KnobGeometry g = KnobGeometry::of({10, 20, 48, 54}, 36);
    EXPECT_EQ(g.centre, (Point{34, 38}));
    const Point top = g.point_at(KnobGeometry::angle_of(0.5f), 15);
    EXPECT_NEAR(top.x, 34, 1e-4f);
    EXPECT_NEAR(top.y, 23, 1e-4f);
    const Point low = g.point_at(KnobGeometry::angle_of(0.0f), 10);
    EXPECT_LT(low.x, 34); // value 0 at the lower left
    EXPECT_GT(low.y, 38);
    EXPECT_TRUE(g.on_ring({34, 38 - 12 - 1.5f}));
    EXPECT_FALSE(g.on_ring({34, 38 - 12 - 1.6f}));
}

TEST_F(KnobTest, ADragOf300PixelsCrossesTheRangeWithTheCursorHiddenAndHeld) {
    auto d = knob(Knob(h).label("Level"));
    d.move_to(kCentre);
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(h)}));
    EXPECT_TRUE(d.pointer_control().hidden());
    EXPECT_EQ(d.cursor(), CursorShape::Hidden);
    expect_set(drag_by(d, -300), h, 1.0f);
    EXPECT_EQ(d.pointer_control().warps.size(), 1u);
    EXPECT_EQ(drag_by(d, -100), Edits{}); // held at 1
    expect_set(drag_by(d, 30), h, 0.9f);  // and back down at once
    d.play(UiEvent::modifiers_changed({.shift = true}));
    expect_set(drag_by(d, 60), h, 0.86f); // five times finer, no jump
    EXPECT_EQ(d.release(), (Edits{ParamEdit::end(h)}));
    EXPECT_FALSE(d.pointer_control().hidden());
    EXPECT_EQ(d.cursor(), CursorShape::PointingHand);
}

// The drag starts from the parameter's exact value: a pointer that only moves sideways
// sets nothing, on ranges where a value rounded to a 32-bit normalized one lands a float off.
TEST_F(KnobTest, ADragThatOnlyMovesSidewaysLeavesTheValueAlone) {
    struct Case {
        FloatValueRange range;
        float value;
    };
    const Case cases[] = {
        {FloatValueRange::skewed(20.0f, 20000.0f, 0.25f), 6000.0f},
        {FloatValueRange::skewed(20.0f, 20000.0f, 0.25f), 1000.0f},
        {FloatValueRange::skewed(0.05f, 5.0f, 0.5f), 0.25f},
        {FloatValueRange::linear(-24.0f, 24.0f), 0.6f},
    };
    for (const Case& c : cases) {
        ContinuousParameter p{"Frequency", c.value, c.range};
        ParamHandle ph{p};
        auto d = knob(Knob(ph).label("Frequency"));
        d.move_to(kCentre);
        EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(ph)}));
        EXPECT_EQ(d.move_to({kCentre.x + 20, kCentre.y}), Edits{}) << c.value;
        EXPECT_EQ(d.release(), (Edits{ParamEdit::end(ph)}));
        EXPECT_EQ(p.value(), c.value);
    }
}

TEST_F(KnobTest, WithoutAReadablePointerTheDragIsRelativeAndVisible) {
    auto d = knob(Knob(h).label("Level"));
    d.pointer_control().position_available = false;
    d.move_to(kCentre);
    d.press();
    EXPECT_EQ(d.cursor(), CursorShape::PointingHand);
    expect_set(d.move_to({24, 3}), h, 0.05f);
    expect_set(d.move_to({24, -12}), h, 0.1f); // from the last position
    d.release();
    EXPECT_EQ(d.pointer_control().hides, 0);
}

TEST_F(KnobTest, DoubleClickAndCommandClickResetAndATripleClickDrags) {
    steps.set_value(7.0f);
    auto d = knob(Knob(stepped).label("Steps"));
    d.move_to(kCentre);
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(stepped)}));
    EXPECT_EQ(d.release(50ms), (Edits{ParamEdit::end(stepped)}));
    EXPECT_EQ(d.press(50ms), (Edits{ParamEdit::begin(stepped), ParamEdit::set(stepped, 0.5f),
                                    ParamEdit::end(stepped)}));
    EXPECT_FALSE(d.pointer_control().hidden()); // a reset starts no drag
    EXPECT_EQ(d.release(50ms), Edits{});
    EXPECT_EQ(d.press(50ms), (Edits{ParamEdit::begin(stepped)})); // the third press
    EXPECT_EQ(d.release(), (Edits{ParamEdit::end(stepped)}));
    d.play(UiEvent::modifiers_changed({.control = true}));
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(stepped), ParamEdit::end(stepped)})); // at default
}

TEST_F(KnobTest, TheWheelStepsOnlyWhenTheSteppedValueChanges) {
    auto d = knob(Knob(stepped).label("Steps"));
    d.move_to(kCentre);
    // 0.02 a line, 0.1 a step: the snapped value moves once past half a step.
    for (int line = 0; line < 2; ++line) {
        EXPECT_EQ(d.play(UiEvent::wheel_lines(0, 1)), Edits{});
        EXPECT_TRUE(d.outcome().captured);
    }
    EXPECT_EQ(
        d.play(UiEvent::wheel_lines(0, 1)),
        (Edits{ParamEdit::begin(stepped), ParamEdit::set(stepped, 0.6), ParamEdit::end(stepped)}));
    EXPECT_EQ(
        d.play(UiEvent::wheel_pixels(0, -30)),
        (Edits{ParamEdit::begin(stepped), ParamEdit::set(stepped, 0.5f), ParamEdit::end(stepped)}));
    d.play(UiEvent::modifiers_changed({.shift = true}));
    for (int line = 0; line < 12; ++line) {
        EXPECT_EQ(d.play(UiEvent::wheel_lines(0, 1)), Edits{});
    }
    EXPECT_EQ(d.play(UiEvent::wheel_lines(0, 1)).size(), 3u); // five times as many lines

    // A choice moves one variant a line, Shift or not.
    auto c = knob(Knob(choice).label("Division"));
    c.move_to(kCentre);
    c.play(UiEvent::modifiers_changed({.shift = true}));
    EXPECT_EQ(c.play(UiEvent::wheel_lines(0, 1)),
              (Edits{ParamEdit::begin(choice), ParamEdit::set(choice, 1.0 / 12.0),
                     ParamEdit::end(choice)}));
    // Not over the knob, or while dragging: the wheel is not the knob's.
    c.move_to({90, 90});
    EXPECT_EQ(c.play(UiEvent::wheel_lines(0, 1)), Edits{});
    EXPECT_FALSE(c.outcome().captured);
    c.move_to(kCentre);
    c.press();
    EXPECT_EQ(c.play(UiEvent::wheel_lines(0, 1)), Edits{});
    c.release();
}

TEST_F(KnobTest, EveryBeginIsEndedOnceWhateverHappensMidDrag) {
    {
        // Disabled mid-drag: the next event ends it and shows the cursor.
        auto d = knob(Knob(h).label("Level"));
        d.move_to(kCentre);
        d.press();
        d.rebuild(Knob(h).label("Level").disabled());
        EXPECT_EQ(d.move_to({24, 10}), (Edits{ParamEdit::end(h)}));
        EXPECT_FALSE(d.outcome().captured);
        EXPECT_FALSE(d.pointer_control().hidden());
        EXPECT_EQ(d.cursor(), CursorShape::None);
        EXPECT_EQ(d.press(), Edits{});
        EXPECT_TRUE(d.drop_state().empty());
    }
    {
        // The view drops the knob mid-drag: its state still ends the gesture.
        auto d = knob(Knob(h).label("Level"));
        d.move_to(kCentre);
        d.press();
        EXPECT_EQ(d.drop_state(), (Edits{ParamEdit::end(h)}));
        EXPECT_FALSE(d.pointer_control().hidden());
    }
    {
        // A second press before the release: the first drag ends, the cursor is shown once.
        auto d = knob(Knob(h).label("Level"));
        d.move_to(kCentre);
        d.press();
        EXPECT_EQ(d.press(), (Edits{ParamEdit::end(h), ParamEdit::begin(h)}));
        EXPECT_EQ(d.pointer_control().hides, 2);
        EXPECT_EQ(d.pointer_control().shows, 1);
        EXPECT_EQ(d.release(), (Edits{ParamEdit::end(h)}));
        EXPECT_FALSE(d.pointer_control().hidden());
    }
}

TEST_F(KnobTest, AssignmentClicksAndDragsPublishTheirChanges) {
    const ParamChange route{src, 1.0f}, pick{src, 0.0f};
    auto assigning = [&] {
        return Knob(h).label("Level").mod_assign(ModAssign{{route}, {pick}, amt});
    };
    auto d = knob(assigning());
    d.move_to(kCentre);
    EXPECT_EQ(d.cursor(), CursorShape::ResizeVertical);
    EXPECT_EQ(d.press(), Edits{});
    EXPECT_TRUE(d.outcome().captured);
    EXPECT_EQ(drag_by(d, 2), Edits{}); // 2 pixels: still a click
    EXPECT_EQ(d.release(), (Edits{ParamEdit::set_once(src, 0.0f)}));
    EXPECT_FALSE(d.pointer_control().hidden());

    d.press();
    EXPECT_EQ(drag_by(d, -4), (Edits{ParamEdit::set_once(src, 1.0f), ParamEdit::begin(amt)}));
    expect_set(drag_by(d, -30), amt, 0.6f); // from amount 0 (normalized 0.5), unstepped
    EXPECT_EQ(d.cursor(), CursorShape::Hidden);
    EXPECT_EQ(d.release(), (Edits{ParamEdit::end(amt)}));
    EXPECT_FALSE(d.pointer_control().hidden());
}

TEST_F(KnobTest, ADragOnTheRingChangesTheModulationAmount) {
    amount.set_value(0.5f);
    auto d = knob(
        Knob(h).label("Level").mod_ring(ModRing{{theme::ACCENT}, 0.2f, 0.4f}).ring_amount(amt));
    const Point ring{kCentre.x, kCentre.y - 12};
    d.move_to(ring);
    EXPECT_TRUE(d.outcome().redraw);
    EXPECT_EQ(d.cursor(), CursorShape::ResizeVertical);
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(amt)}));
    expect_set(d.move_to({ring.x, ring.y - 3}), amt, 0.76f);
    EXPECT_EQ(d.cursor(), CursorShape::Hidden);
    EXPECT_EQ(d.release(), (Edits{ParamEdit::end(amt)}));
    EXPECT_EQ(level.value(), 0.0f);
}

struct Painted {
    std::size_t face_operations = 0;
    std::vector<RecordedBox> boxes;
    std::vector<RecordedFrame> frames;
    std::vector<RecordedText> texts;
};

Painted paint(Knob knob, std::vector<UiEvent> events = {}) {
    WidgetDriver<ParamEdit> d(std::move(knob), {0, 0}, {100, 100});
    for (const UiEvent& e : events) {
        d.play(e);
    }
    RecordingPainter painter;
    d.paint(painter, PaintContext{});
    Painted p;
    p.frames = painter.frames();
    // The face, then the value marks.
    p.face_operations =
        p.frames.size() < 2 ? 0 : p.frames[0].operation_count + p.frames[1].operation_count;
    p.boxes = painter.boxes();
    p.texts = painter.texts();
    return p;
}

TEST_F(KnobTest, TheValueArcStartsAtTheBottomOrTheTopAndIsLeftOutWhenEmpty) {
    struct Row {
        float value;
        bool bipolar;
        std::size_t operations; // track, arc, rim twice, shadow, face, bevel, pointer
    } rows[] = {
        {0.0f, false, 7}, {0.0005f, false, 7}, {0.5f, false, 8}, {0.5f, true, 7}, {0.2f, true, 8}};
    for (const Row& row : rows) {
        level.set_value(row.value);
        EXPECT_EQ(paint(Knob(h).bipolar(row.bipolar)).face_operations, row.operations)
            << row.value << " " << row.bipolar;
    }
    // Dragging drops the shadow under the face.
    level.set_value(0.5f);
    EXPECT_EQ(paint(Knob(h),
                    {UiEvent::pointer_moved({18, 18}), UiEvent::button_pressed(MouseButton::Left)})
                  .face_operations,
              7u);
}

TEST_F(KnobTest, TheOverlayDrawsExactlyWhatItIsGiven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto dots = [](const Painted& p, float size) {
        return std::count_if(p.boxes.begin(), p.boxes.end(),
                             [&](const RecordedBox& b) { return b.box.bounds.width == size; });
    };
    // A range narrower than 0.001 is a dot of radius 2; a wide one an arc.
    Painted narrow = paint(Knob(h).mod_ring(ModRing{{theme::ACCENT}, 0.4f, 0.4005f}));
    EXPECT_EQ(dots(narrow, 4.0f), 1);
    EXPECT_EQ(narrow.frames.size(), 2u); // the face and the value marks only
    Painted wide = paint(Knob(h).mod_ring(ModRing{{theme::ACCENT}, 0.7f, 0.2f}).mod_marker(0.5f));
    EXPECT_EQ(dots(wide, 4.0f), 0);
    EXPECT_EQ(dots(wide, 5.0f), 1); // the marker
    // A missing end takes the other one; a missing marker is not drawn.
    Painted half = paint(Knob(h).mod_ring(ModRing{{theme::ACCENT}, nan, 0.3f}).mod_marker(nan));
    EXPECT_EQ(dots(half, 4.0f), 1);
    EXPECT_EQ(dots(half, 5.0f), 0);
    // Disabled: no overlay at all.
    Painted off =
        paint(Knob(h).mod_ring(ModRing{{theme::ACCENT}, 0.1f, 0.9f}).highlighted().disabled());
    EXPECT_EQ(off.frames.size(), 2u);
    // The dashed outline.
    Painted dashed = paint(Knob(h).dashed_outline(theme::ACCENT_CYAN));
    ASSERT_EQ(dashed.frames.size(), 3u);
    EXPECT_EQ(dashed.frames[2].operations[0].stroke->dash, (std::vector<float>{3.0f, 2.5f}));
}

TEST_F(KnobTest, TheCaptionShowsTheLabelAtRestAndTheValueOnHover) {
    level.set_value(0.25f);
    Painted rest = paint(Knob(h).label("Level"));
    ASSERT_EQ(rest.texts.size(), 1u);
    EXPECT_EQ(rest.texts[0].text, "Level");
    EXPECT_EQ(rest.texts[0].colour, theme::TEXT_SECONDARY);
    EXPECT_EQ(rest.texts[0].clip, (Rect{-24, 36 + 10.5f - 7.5f, 96, 15}));
    Painted hovered = paint(Knob(h).label("Level"), {UiEvent::pointer_moved(kCentre)});
    ASSERT_EQ(hovered.texts.size(), 1u);
    EXPECT_EQ(hovered.texts[0].text, "0.25");
    EXPECT_EQ(hovered.texts[0].font, theme::FONT_MONO);
    EXPECT_TRUE(paint(Knob(h)).texts.empty());
    Painted value = paint(Knob(h).show_value().disabled());
    ASSERT_EQ(value.texts.size(), 1u);
    EXPECT_EQ(value.texts[0].colour, theme::TEXT_DIM);
}

TEST_F(KnobTest, NonFiniteSizesAndRangesPaintWithoutFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float size : {nan, inf, -inf, 0.0f, 8.0f}) {
        Painted p =
            paint(Knob(h).size(size).label("L").mod_ring(ModRing{{}, nan, nan}).mod_marker(inf),
                  {UiEvent::pointer_moved({1, 1}), UiEvent::wheel_lines(0, nan)});
        EXPECT_FALSE(p.frames.empty());
    }
}

} // namespace
} // namespace kelvar_ui::widgets
