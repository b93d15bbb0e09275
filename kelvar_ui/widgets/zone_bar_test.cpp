/*
 * Checks the zone bar's layout, hit testing and editing through a fixture that is shaped like a
 * real routing: two zones, a split handle and a lower-split handle, and a channel box on the upper
 * zone. The geometry tests build a ZoneBarGeometry directly, and the interaction tests drive a
 * WidgetDriver whose edits are applied back to the parameters through apply_edit. Because every
 * call to bar() reads the current parameter values, a test can change a parameter and lay out or
 * drive the bar again. The drag tests check that every begin is closed by exactly one end, even
 * when a second press, a lost finger or a dropped state cuts the gesture short.
 */
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/zone_bar.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::gui;
using namespace platform::params;
using kelvar_ui::testing::WidgetDriver;
using Edits = std::vector<ParamEdit>;

// Value 0 shows as "Off" and any other value as "Ch n"; the box-width check relies on "Ch 2" being
// four characters.
std::string channel_text(std::int32_t ch) {
    return ch == 0 ? "Off" : "Ch " + std::to_string(ch);
}

// Split points and channels shaped like the organ's own.
struct Routing {
    IntegerParameter split{"Split", 48, IntValueRange::linear(36, 49)};
    IntegerParameter lower_split{"Lower Split", 36, IntValueRange::linear(36, 84)};
    IntegerParameter lower_channel{
        "Lower Channel", 2, IntValueRange::linear(0, 16), {.value_to_string = channel_text}};

    // Built anew on each call, so the bar always reflects the parameters' current values.
    ZoneBar bar() {
        return std::move(ZoneBar(24, 96)
                             .zone(KeyZone::make(47, 24, "Pedals"))
                             .zone(KeyZone::make(48, 96, "Upper")
                                       .with_caption("main channel")
                                       .with_channel("lower on", ParamHandle(lower_channel)))
                             .split_handle(ParamHandle(split), std::nullopt)
                             .split_handle(ParamHandle(lower_split), 36));
    }
    WidgetDriver<ParamEdit> driver() {
        // The edits are applied through apply_edit, so the parameter values follow each press,
        // drag and wheel step.
        return WidgetDriver<ParamEdit>(bar(), {0, 0}, {894, 100}, kelvar_ui::testing::apply_edit);
    }
    ZoneBarGeometry geometry(WidgetDriver<ParamEdit>& d) {
        // Uses the widths the driver measured into its state, so the rectangles match the ones the
        // driver hits.
        return ZoneBarGeometry::of(bar(), d.bounds(), d.state().as<ZoneBarState>().widths);
    }
};

TEST(ZoneBar, AnOffOrCrossedHandleIsParkedBesideThePreviousOne) {
    Routing r;
    const KeyLayout keys = key_layout({0, 0, 894, 24}, {24, 96});
    struct Row {
        std::int32_t split, lower_split;
        float lower_x;
        bool parked;
    } rows[] = {
        {48, 36, split_x(keys, 48) + 12.0f, true}, // off
        {48, 45, split_x(keys, 48) + 12.0f, true}, // below the split
        {48, 48, split_x(keys, 48) + 12.0f, true}, // on it
        {48, 60, split_x(keys, 60), false},        {36, 84, split_x(keys, 84), false},
    };
    for (const Row& row : rows) {
        r.split.set_value(row.split);
        r.lower_split.set_value(row.lower_split);
        // An empty widths list is enough here, because handle positions do not depend on any text.
        const ZoneBarGeometry g = ZoneBarGeometry::of(r.bar(), {0, 0, 894, 24}, {});
        EXPECT_FLOAT_EQ(g.handles[0].x, split_x(keys, row.split));
        EXPECT_FALSE(g.handles[0].parked);
        EXPECT_FLOAT_EQ(g.handles[1].x, row.lower_x) << row.lower_split;
        EXPECT_EQ(g.handles[1].parked, row.parked) << row.lower_split;
    }
}

TEST(ZoneBar, ZoneTextsFollowTheirMeasuredWidthsAndTheBoxOnlyWhenItFits) {
    Routing r;
    auto d = r.driver();
    const auto& widths = d.state().as<ZoneBarState>().widths;
    ASSERT_EQ(widths.size(), 2u);
    // The caption is measured to be wider than 40 px, which shows the widths come from
    // measurement.
    EXPECT_GT(widths[1].caption, 40.0f); // measured, not estimated
    const ZoneBarGeometry g = r.geometry(d);
    const KeyLayout keys = key_layout(d.bounds(), {24, 96});
    const ZoneBarGeometry::Zone& pedals = g.zones[0];
    EXPECT_FLOAT_EQ(pedals.start, 0.0f);
    // Zones stop 2 px short of the boundary between them, leaving a gap on each side of the
    // handle.
    EXPECT_FLOAT_EQ(pedals.end, split_x(keys, 48) - 2.0f);
    EXPECT_FALSE(pedals.box); // no channel line
    const ZoneBarGeometry::Zone& upper = g.zones[1];
    EXPECT_FLOAT_EQ(upper.start, split_x(keys, 48) + 2.0f);
    // The parked lower-split handle sits 12 pixels into the upper zone: the texts clear it.
    EXPECT_FLOAT_EQ(upper.name_x, g.handles[1].x + 10.0f);
    EXPECT_FLOAT_EQ(upper.range_x, upper.name_x + widths[1].name + 8.0f);
    // Layout runs caption, 8 px gap, channel label, 4 px gap, box.
    EXPECT_FLOAT_EQ(upper.box_x,
                    upper.caption_x + widths[1].caption + 8.0f + widths[1].channel + 4.0f);
    ASSERT_TRUE(upper.box);
    // A 26 px frame plus an estimate of 0.6 × 11 px for each of the value's four characters, 52.4
    // px in all.
    EXPECT_FLOAT_EQ(upper.box->width, 26.0f + 0.6f * 11.0f * 4.0f); // "Ch 2"
    EXPECT_FLOAT_EQ(upper.box->y, g.centre_y - 8.0f);

    // A narrow upper zone has no room for the box: it is neither drawn nor hit.
    r.split.set_value(48);
    // This driver exists only to measure widths; the geometry below is built from an identical
    // bar.
    WidgetDriver<ParamEdit> narrow(
        ZoneBar(24, 96).zone(
            KeyZone::make(90, 96, "Upper").with_channel("lower on", ParamHandle(r.lower_channel))),
        {0, 0}, {894, 100});
    // A 90..96 zone is too narrow, so its box is nullopt, and the paint and hit code both skip it.
    EXPECT_FALSE(
        ZoneBarGeometry::of(
            ZoneBar(24, 96).zone(KeyZone::make(90, 96, "Upper")
                                     .with_channel("lower on", ParamHandle(r.lower_channel))),
            narrow.bounds(), narrow.state().as<ZoneBarState>().widths)
            .zones[0]
            .box);
}

TEST(ZoneBar, AHandleIsHitWithinSixPixels) {
    Routing r;
    auto d = r.driver();
    const ZoneBarGeometry g = r.geometry(d);
    const float x = g.handles[0].x;
    // Six pixels either side counts as a hit, and y = 24 still hits even though the driver is 100
    // px tall.
    EXPECT_EQ(zone_bar_hit(g, {x + 6.0f, 10}), ZoneBarHit::handle(0));
    EXPECT_EQ(zone_bar_hit(g, {x - 6.0f, 24}), ZoneBarHit::handle(0)); // bottom edge included
    EXPECT_EQ(zone_bar_hit(g, {x - 6.5f, 10}), ZoneBarHit{});
    EXPECT_EQ(zone_bar_hit(g, {x, 24.5f}), ZoneBarHit{});
    // A box's top-left corner already counts as a hit on it.
    EXPECT_EQ(zone_bar_hit(g, g.zones[1].box->position()), ZoneBarHit::channel(1));
}

TEST(ZoneBar, ChannelBoxesStepByClickWrappingAndByWheelStopping) {
    Routing r;
    const ParamHandle ch(r.lower_channel);
    r.lower_channel.set_value(16);
    auto d = r.driver();
    const Rect box = *r.geometry(d).zones[1].box;
    // Both points are 2 px inside the box's sides and 8 px below its top, which is the bar's
    // centre line.
    const Point right{box.x + box.width - 2, box.y + 8}, left{box.x + 2, box.y + 8};
    d.move_to(right);
    // A right-half press at the maximum of 16 wraps to 0, shown as "Off"; each press is a complete
    // begin/set/end gesture.
    EXPECT_EQ(d.press(),
              (Edits{ParamEdit::begin(ch), ParamEdit::set(ch, 0.0f), ParamEdit::end(ch)}));
    EXPECT_EQ(r.lower_channel.value(), 0); // "Off"
    d.release();
    d.move_to(left);
    // A left-half press at 0 wraps to 16, whose normalised value is 1.0.
    EXPECT_EQ(d.press(),
              (Edits{ParamEdit::begin(ch), ParamEdit::set(ch, 1.0f), ParamEdit::end(ch)}));
    EXPECT_EQ(d.cursor(), CursorShape::PointingHand);
    // The wheel stops at the ends.
    EXPECT_EQ(d.play(UiEvent::wheel_lines(0, 1)),
              (Edits{ParamEdit::begin(ch), ParamEdit::end(ch)}));
    // Three pixels down is one step, from 16 to 15, which is 15/16.
    EXPECT_EQ(d.play(UiEvent::wheel_pixels(0, -3)),
              (Edits{ParamEdit::begin(ch), ParamEdit::set(ch, 15.0 / 16.0), ParamEdit::end(ch)}));
    // A zero wheel delta sends nothing, not even begin and end.
    EXPECT_TRUE(d.play(UiEvent::wheel_lines(0, 0)).empty());
    d.move_to({5, 10});
    EXPECT_TRUE(d.play(UiEvent::wheel_lines(0, 1)).empty()); // no channel box there
}

TEST(ZoneBar, HandlesAreDraggedBetweenKeysWithinTheirLimits) {
    Routing r;
    const ParamHandle split(r.split), lower(r.lower_split);
    r.lower_split.set_value(60);
    auto d = r.driver();
    const KeyLayout keys = key_layout(d.bounds(), {24, 96});
    // Three pixels right of key 60's boundary is inside the lower handle's 6 px reach.
    d.move_to({split_x(keys, 60) + 3, 12});
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(lower)}));
    EXPECT_EQ(d.cursor(), CursorShape::ResizeHorizontal);
    // Key 64 within the range 36..84 gives (64 − 36) / 48 = 28/48.
    EXPECT_EQ(d.move_to({split_x(keys, 64) + 1, 12}), (Edits{ParamEdit::set(lower, 28.0 / 48.0)}));
    // A move that still rounds to the same key sends no duplicate set.
    EXPECT_EQ(d.move_to({split_x(keys, 64) + 3, 12}), Edits{}); // still nearest to E4
    // Onto or below the split: the lower split turns off.
    EXPECT_EQ(d.move_to({split_x(keys, 40), 12}), (Edits{ParamEdit::set(lower, 0.0f)}));
    EXPECT_EQ(d.release(), (Edits{ParamEdit::end(lower)}));

    // The split stops at its highest value; further right sends nothing more.
    d.move_to({split_x(keys, 48), 12});
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(split)}));
    // The split's range ends at 49, so dragging to 70 clamps to 1.0, and any move further right
    // repeats nothing.
    EXPECT_EQ(d.move_to({split_x(keys, 70), 12}), (Edits{ParamEdit::set(split, 1.0f)}));
    EXPECT_EQ(d.move_to({890, 12}), Edits{});
    // The editor closes mid-drag: the gesture still ends.
    EXPECT_EQ(d.drop_state(), (Edits{ParamEdit::end(split)}));
}

TEST(ZoneBar, ASecondPressBeforeTheReleaseEndsTheFirstDrag) {
    Routing r;
    const ParamHandle split(r.split);
    auto d = r.driver();
    const float x = r.geometry(d).handles[0].x;
    d.move_to({x, 12});
    EXPECT_EQ(d.press(), (Edits{ParamEdit::begin(split)}));
    // The second press first closes the open gesture, then begins a new one.
    EXPECT_EQ(d.press(), (Edits{ParamEdit::end(split), ParamEdit::begin(split)}));
    EXPECT_EQ(d.play(UiEvent::finger_event(EventKind::FingerLost, 1, {x, 12})),
              (Edits{ParamEdit::end(split)}));
    // The lost finger already ended the drag, so dropping the state has nothing left to end.
    EXPECT_TRUE(d.drop_state().empty());
}

} // namespace
} // namespace kelvar_ui::widgets
