/*
 * Tests flex_arrange through the row and column elements. Each test arranges a root element under
 * given limits and checks the bounds of the node and its children. The fixture arranges the root
 * element with a fresh widget state each time. Its box helper gives a child that shrinks around a
 * fixed-size inside, as opposed to a space with its own size rules.
 */
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/flex.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

struct Msg {};

class FlexLayout : public ::testing::Test {
protected:
    // Makes a new state tree for the root on each call, so a test that arranges twice never reuses
    // state from an earlier tree. The context uses a default font face at size 16.
    LayoutNode arrange(Element<Msg>& root, LayoutLimits limits) {
        state = new_widget_state(root.widget());
        LayoutContext context{text, FontFace{}, 16.0f};
        return root->arrange(state, limits, context);
    }
    // A box that shrinks around a fixed-size inside.
    static Element<Msg> box(float w, float h) {
        return container<Msg>(space(SizeRule::fixed(w), SizeRule::fixed(h)));
    }

    TextEngine text;
    // Kept as a member so the state tree built by the last arrange call lives as long as the
    // fixture.
    WidgetState state;
};

TEST_F(FlexLayout, RowSharesWhatFixedAndShrinkingChildrenLeaveByPortions) {
    Element<Msg> root = row<Msg>()
                            .width(SizeRule::fixed(300))
                            .spacing(10)
                            .padding(Padding::all(5))
                            .push(space(SizeRule::fixed(50), SizeRule::fixed(8)))
                            .push(space(SizeRule::fill(), SizeRule::fixed(8)))
                            .push(space(SizeRule::fill_portion(2), SizeRule::fixed(8)))
                            .push(box(40, 20));
    // The loose limits are wider than the fixed 300, so the row's own width decides the result.
    LayoutNode node = arrange(root, LayoutLimits::loose({1000, 1000}));
    // 300 - 10 padding - 30 spacing = 260; 50 + 40 taken, 170 shared 1 : 2.
    ASSERT_EQ(node.children.size(), 4u);
    EXPECT_FLOAT_EQ(node.bounds.width, 300);
    EXPECT_FLOAT_EQ(node.bounds.height, 30); // tallest child plus padding
    // The x positions follow from a pen that starts at padding 5 and advances by each width plus
    // 10. That gives 5, then 5 + 50 + 10 = 65, then 65 + 56.67 + 10. The last box ends at 300 - 5,
    // so it starts at 255.
    const float expect_x[] = {5, 65, 65 + 170.0f / 3 + 10, 300 - 5 - 40};
    const float expect_w[] = {50, 170.0f / 3, 340.0f / 3, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(node.children[i].bounds.x, expect_x[i], 1e-3) << i;
        EXPECT_NEAR(node.children[i].bounds.width, expect_w[i], 1e-3) << i;
        // Every child sits at the top padding, because the default alignment across is Start.
        EXPECT_FLOAT_EQ(node.children[i].bounds.y, 5) << i;
    }
}

TEST_F(FlexLayout, ColumnAlignsChildrenAcrossAndFillsAcrossWithItsWidth) {
    for (Alignment a : {Alignment::Start, Alignment::Centre, Alignment::End}) {
        Element<Msg> root = column<Msg>()
                                .width(SizeRule::fixed(100))
                                .align_items(a)
                                .push(box(40, 10))
                                .push(space(SizeRule::fill(), SizeRule::fixed(10)));
        LayoutNode node = arrange(root, LayoutLimits::loose({500, 500}));
        // The offset is (100 - 40) / 2 = 30 for Centre and 100 - 40 = 60 for End.
        float expected = a == Alignment::Start ? 0 : a == Alignment::Centre ? 30 : 60;
        EXPECT_FLOAT_EQ(node.children[0].bounds.x, expected);
        // The column's fixed width makes its cross size known, so the filling space spans all 100.
        EXPECT_FLOAT_EQ(node.children[1].bounds.width, 100);
        // There is no spacing, so the space starts right below the 10-tall box, and the column is
        // 10 + 10 tall.
        EXPECT_FLOAT_EQ(node.children[1].bounds.y, 10);
        EXPECT_FLOAT_EQ(node.bounds.height, 20);
    }
}

TEST_F(FlexLayout, ShrinkingLineWithFillingChildBecomesFilling) {
    Element<Msg> root =
        row<Msg>().push(box(10, 10)).push(space(SizeRule::fill(), SizeRule::fixed(4)));
    // A filling child turns a shrinking row into a filling one when measured.
    EXPECT_EQ(root->measure().width.kind, SizeRule::Kind::Fill);
    LayoutNode node = arrange(root, LayoutLimits::loose({200, 50}));
    // As a filling row under a loose 200-wide limit, it takes all 200. The filler gets 200 - 10 =
    // 190.
    EXPECT_FLOAT_EQ(node.bounds.width, 200);
    EXPECT_FLOAT_EQ(node.children[1].bounds.width, 190);
}

TEST_F(FlexLayout, ChildFillingAcrossAShrinkingLineTakesTheTallestSibling) {
    Element<Msg> root = row<Msg>()
                            .height(SizeRule::shrink())
                            .push(box(10, 30))
                            .push(space(SizeRule::fixed(5), SizeRule::fill()))
                            .push(box(10, 12));
    LayoutNode node = arrange(root, LayoutLimits::loose({200, 500}));
    // The row's height comes from the tallest non-filling child (30, not 12). The fill-height
    // space is then re-arranged at that height.
    EXPECT_FLOAT_EQ(node.bounds.height, 30);
    EXPECT_FLOAT_EQ(node.children[1].bounds.height, 30);
}

TEST_F(FlexLayout, FillInUnboundedRoomActsAsShrinkAndFixedIsClampedToLimits) {
    Element<Msg> unbounded =
        column<Msg>().push(box(10, 10)).push(space(SizeRule::fixed(3), SizeRule::fill()));
    // The maximum height is unbounded, so the fill-height space is arranged like a shrinking one
    // and adds nothing to the box's 10.
    LayoutNode node = arrange(unbounded, LayoutLimits{{0, 0}, {100, UNBOUNDED}});
    EXPECT_FLOAT_EQ(node.bounds.height, 10);

    Element<Msg> clamped = row<Msg>().width(SizeRule::fixed(500)).push(box(10, 10));
    // The fixed 500 is clamped to the loose maximum of 120.
    node = arrange(clamped, LayoutLimits::loose({120, 40}));
    EXPECT_FLOAT_EQ(node.bounds.width, 120);
}

TEST_F(FlexLayout, OverfullLineGivesFillersNothing) {
    Element<Msg> root = row<Msg>()
                            .width(SizeRule::fixed(100))
                            .spacing(10)
                            .push(space(SizeRule::fixed(80), SizeRule::fixed(5)))
                            .push(space(SizeRule::fill(), SizeRule::fixed(5)))
                            .push(space(SizeRule::fixed(30), SizeRule::fixed(5)));
    LayoutNode node = arrange(root, LayoutLimits::loose({100, 100}));
    // Two gaps of 10 leave 80, and the fixed 80 takes it all, so the filler's share is 0.
    EXPECT_FLOAT_EQ(node.children[1].bounds.width, 0);
    EXPECT_FLOAT_EQ(node.children[2].bounds.width, 0); // only 0 left after 80 + 2 gaps
}

} // namespace
} // namespace platform::gui
