#include "kelvar_ui/widgets/slider_drag.hpp"
#include "platform/gui_toolkit/testing/sink_fixture.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::params;
using Tag = ParamEdit::Tag;

class SliderDragTest : public ::testing::Test {
protected:
    // Applies the published edits to the parameter, as the editor's update would.
    void apply() {
        for (const ParamEdit& e : fixture.messages) {
            if (e.tag == Tag::Set) {
                param.set_normalized_value(e.value);
            }
        }
        log.insert(log.end(), fixture.messages.begin(), fixture.messages.end());
        fixture.messages.clear();
    }

    platform::gui::SinkFixture<ParamEdit> fixture;
    ContinuousParameter param{"Amount", 0.0f, FloatValueRange::linear(0, 1)};
    ParamHandle handle{param};
    std::vector<ParamEdit> log;
};

TEST_F(SliderDragTest, PressJumpsThenShiftTurnsFineAndReleasingItContinuesWithoutAJump) {
    auto sink = fixture.sink();
    SliderDrag drag;
    begin_drag_float(sink, drag, handle, false, true, 100, 10, 0.5f);
    apply();
    EXPECT_FLOAT_EQ(param.value(), 0.5f);
    EXPECT_EQ(fixture.pointer.hides, 0); // absolute mode never hides
    // Shift comes down: 100 px of movement on a 200 px track is a tenth of 0.5.
    drag_float(sink, drag, handle, true, true, 200, 100, 10, 0.5f);
    drag_float(sink, drag, handle, true, true, 200, 200, 10, 1.0f);
    apply();
    EXPECT_NEAR(param.value(), 0.55f, 1e-6f);
    EXPECT_TRUE(fixture.pointer.hidden());
    // Shift goes up with the pointer at 0.7 (warped back, the window sees the anchor).
    leave_fine_drag_unless_held(drag, true, 0.7f); // still held: nothing
    EXPECT_TRUE(drag.tracker.active());
    leave_fine_drag_unless_held(drag, false, 0.7f);
    EXPECT_FALSE(fixture.pointer.hidden());
    drag_float(sink, drag, handle, false, true, 200, 110, 10, 0.7f);
    apply();
    EXPECT_NEAR(param.value(), 0.55f, 1e-6f); // no jump to 0.7
    drag_float(sink, drag, handle, false, true, 200, 120, 10, 0.75f);
    apply();
    EXPECT_NEAR(param.value(), 0.6f, 1e-6f);
    end_drag(sink, drag);
    apply();
    EXPECT_EQ(log.front().tag, Tag::Begin);
    EXPECT_EQ(log.back().tag, Tag::End);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& e) { return e.tag == Tag::End; }), 1);
}

TEST_F(SliderDragTest, IntegerFineDragUsesVerticalMovementByDirectionAndIgnoresAnEmptyTrack) {
    IntegerParameter drawbar("Drawbar", 0, IntValueRange::linear(0, 8));
    ParamHandle h(drawbar);
    auto sink = fixture.sink();
    SliderDrag drag;
    begin_drag_int(sink, drag, h, true, false, 0, 0, 0.9f);
    EXPECT_EQ(fixture.take(), (std::vector<ParamEdit>{ParamEdit::begin(h)})); // fine: no jump
    // 400 px x 0.1 / 80 px = 0.5 of the range: value 4.
    drag_int(sink, drag, h, true, false, 80, 0, 400, 0.9f, 1.0f);
    EXPECT_EQ(fixture.take(), (std::vector<ParamEdit>{ParamEdit::set(h, 0.5f)}));
    end_drag(sink, drag);
    fixture.take();

    SliderDrag up;
    begin_drag_int(sink, up, h, true, false, 0, 0, 0.0f);
    drag_int(sink, up, h, true, false, 80, 0, 400, 0.0f, -1.0f); // the other way: stays at 0
    drag_int(sink, up, h, true, false, 0, 0, 900, 0.0f, 1.0f);   // length 0 moves nothing
    EXPECT_EQ(fixture.take(), (std::vector<ParamEdit>{ParamEdit::begin(h)}));
    end_drag(sink, up);
}

// A fine drag starts from the parameter's exact value: moving only across the track sets
// nothing, whatever float the value is and however its range is shaped.
TEST_F(SliderDragTest, AFineDragThatHasNotMovedAlongTheTrackLeavesTheValueAlone) {
    struct Case {
        FloatValueRange range;
        float value;
    };
    const Case cases[] = {
        {FloatValueRange::skewed(20.0f, 20000.0f, 0.25f), 6000.0f},
        {FloatValueRange::skewed(20.0f, 20000.0f, 0.25f), 1000.0f},
        {FloatValueRange::skewed(0.05f, 5.0f, 0.5f), 0.25f},
        {FloatValueRange::linear(-24.0f, 24.0f), 0.6f},
        {FloatValueRange::skewed_centred(-1.0f, 1.0f, 0.5f, 0.0f), 0.3f},
    };
    for (const Case& c : cases) {
        ContinuousParameter p{"Amount", c.value, c.range};
        ParamHandle h{p};
        auto sink = fixture.sink();
        SliderDrag drag;
        begin_drag_float(sink, drag, h, true, false, 50, 10, 0.9f);
        drag_float(sink, drag, h, true, false, 200, 50, 40, 0.9f); // across the track only
        end_drag(sink, drag);
        EXPECT_EQ(fixture.take(), (std::vector<ParamEdit>{ParamEdit::begin(h), ParamEdit::end(h)}))
            << c.value;
    }
}

TEST_F(SliderDragTest, DroppingTheStateMidDragEndsTheGestureAndShowsTheCursor) {
    {
        auto sink = fixture.sink();
        SliderDrag drag;
        begin_drag_float(sink, drag, handle, true, true, 10, 10, 0.3f);
        EXPECT_TRUE(fixture.pointer.hidden());
    } // the widget state holding the drag is dropped here
    EXPECT_FALSE(fixture.pointer.hidden());
    EXPECT_EQ(fixture.later, (std::vector<ParamEdit>{ParamEdit::end(handle)}));
}

TEST_F(SliderDragTest, ASecondPressWithoutReleaseClosesTheFirstGestureFirst) {
    auto sink = fixture.sink();
    SliderDrag drag;
    begin_drag_float(sink, drag, handle, false, true, 0, 0, 0.2f);
    begin_drag_float(sink, drag, handle, false, true, 0, 0, 0.2f);
    std::vector<ParamEdit> got = fixture.take();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].tag, Tag::Begin);
    EXPECT_EQ(got[2].tag, Tag::End);
    EXPECT_EQ(got[3].tag, Tag::Begin);
}

} // namespace
} // namespace kelvar_ui::widgets
