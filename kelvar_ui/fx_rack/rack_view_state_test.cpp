/*
 * Tests RackViewState through a fixture that owns default effect parameters in kDefaultOrder. Like
 * a caller of update, the fixture applies any returned changes to those parameters, so each test
 * can check the resulting effect order along with the view state.
 */
#include "kelvar_ui/fx_rack/rack_view_state.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::fx_rack {
namespace {

using kelvar_dsp::params::fx::EffectOrder;
using kelvar_dsp::params::fx::FxParams;

// Filter, Distortion, EQ, Chorus, Flanger, Delay, Rotary, Reverb.
constexpr EffectOrder kDefaultOrder{0, 1, 6, 2, 3, 4, 7, 5};

struct Rack {
    Rack() : fx(kelvar_dsp::effects::EffectSettings{}, kDefaultOrder) {}

    RackOutcome send(const RackMessage& m) {
        RackOutcome outcome = state.update(m, fx);
        if (const auto* changes = outcome.as_changes()) {
            for (const auto& c : *changes) {
                // Applying the changes is what lets fx.effect_order() report the new order
                // afterwards.
                c.handle.parameter->set_normalized_value(c.value);
            }
        }
        return outcome;
    }
    // Drags the effect of `row` by its grip onto row `target`.
    RackOutcome drag(std::size_t row, std::size_t target) {
        // The grip carries the effect kind, so the row is first looked up in the current order.
        send(RackMessage::grip_pressed(fx.effect_order()[row]));
        send(RackMessage::hover_row(target));
        return send(RackMessage::drop());
    }

    FxParams fx;
    RackViewState state;
};

TEST(RackViewState, ADroppedEffectLandsAtTheHoveredRowEitherWay) {
    Rack down;
    // Row 1 holds kind 1; moving it to position 5 shifts the entries 6, 2, 3 and 4 up by one.
    EXPECT_NE(down.drag(1, 5).as_changes(), nullptr);
    EXPECT_EQ(down.fx.effect_order(), (EffectOrder{0, 6, 2, 3, 4, 1, 7, 5}));
    EXPECT_EQ(down.state.dragged, kNoEffect);
    EXPECT_EQ(down.state.selected, 1) << "the grip selects what it drags";

    Rack up;
    // Row 7 holds kind 5; moving it to 0 pushes every other entry down by one.
    up.drag(7, 0);
    EXPECT_EQ(up.fx.effect_order(), (EffectOrder{5, 0, 1, 6, 2, 3, 4, 7}));
}

TEST(RackViewState, DropsThatGoNowhereChangeNothingAndEndTheDrag) {
    Rack rack;
    // Row 3 holds kind 2, which is dropped on its own row. hovered_row stays 3 afterwards, and the
    // unhover_row(3) below clears it.
    EXPECT_TRUE(rack.drag(3, 3).is_nothing()) << "its own empty slot";
    rack.send(RackMessage::grip_pressed(2));
    rack.send(RackMessage::unhover_row(3));
    EXPECT_TRUE(rack.send(RackMessage::drop()).is_nothing()) << "between rows or outside";
    EXPECT_EQ(rack.state.dragged, kNoEffect);
    EXPECT_TRUE(rack.send(RackMessage::drop()).is_nothing()) << "nothing dragged";
    EXPECT_EQ(rack.fx.effect_order(), kDefaultOrder);
}

TEST(RackViewState, HoverSelectionAndTheGhostsHeight) {
    Rack rack;
    EXPECT_EQ(rack.state.selected, 7) << "a fresh editor shows the rotary";
    rack.send(RackMessage::hover_row(4));
    rack.send(RackMessage::unhover_row(3));
    EXPECT_EQ(rack.state.hovered_row, 4u) << "leaving another row keeps row 4";
    rack.send(RackMessage::select(2));
    EXPECT_EQ(rack.state.selected, 2);
    // 9 fails the kRackSlots bound, so the selection stays at 2.
    rack.send(RackMessage::select(9));
    EXPECT_EQ(rack.state.selected, 2) << "no such effect";
    rack.send(RackMessage::drag_moved(100.0f));
    EXPECT_FLOAT_EQ(rack.state.drag_y, 100.0f);
    const ParamEdit edit = ParamEdit::set_once(widgets::ParamHandle(rack.fx.delay.on), 1.0f);
    // A parameter edit passes through update unchanged as an edit outcome.
    const RackOutcome outcome = rack.send(RackMessage::param(edit));
    ASSERT_NE(outcome.as_edit(), nullptr);
    EXPECT_EQ(*outcome.as_edit(), edit);
}

TEST(RackViewState, RotorValuesNeedTwoPublishedValues) {
    EXPECT_FALSE(RackViewState{}.rotor_values());
    // Three published values: the first reads as the horn phase and the second as the drum phase.
    auto three = std::make_shared<kelvar_dsp::SharedValues>(3);
    const float values[3] = {0.25f, 0.5f, 2.0f};
    three->publish(values, 3);
    const RackViewState state = RackViewState{}.with_rotary_values(three);
    ASSERT_TRUE(state.rotor_values());
    EXPECT_EQ(state.rotor_values()->horn, 0.25f);
    EXPECT_EQ(state.rotor_values()->drum, 0.5f);
    EXPECT_FALSE(RackViewState{}
                     .with_rotary_values(std::make_shared<kelvar_dsp::SharedValues>(1))
                     .rotor_values());
}

} // namespace
} // namespace kelvar_ui::fx_rack
