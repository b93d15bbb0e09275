/*
 * Tests how a modulatable knob is dressed from the two mod slots, the selection and drag state and
 * the published offsets, through dress_mod_knob and modulated_value. The Knobs fixture owns the
 * matrix parameters, the modulation state, the effect parameters and a 64-value offset store. Its
 * route helper writes a slot by applying the changes from mod_slot_changes straight to the
 * parameters, and publish_offset publishes one destination's offset. Each test then changes the
 * state or the slots and dresses the cutoff knob again to check the result.
 */
#include "kelvar_dsp/params/matrix/mod_amount_text.hpp"
#include "kelvar_ui/modulation/mod_knob.hpp"
#include "kelvar_ui/testing/effect_view/views.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::modulation {
namespace {

using widgets::effect_view::testing::make_fx_params;

constexpr std::uint8_t kModWheel = 6;
constexpr std::uint8_t kPedal = 11;
constexpr std::uint8_t kLfo1 = 2;
// Knob slot 0 is destination 3 (kFirstKnobDestination + 0), so kCutoffSlot and kCutoff name the
// same knob from the two sides.
constexpr std::uint8_t kCutoffSlot = 0;
constexpr std::uint8_t kCutoff = 3;
// Destinations and sources are separate index spaces, so kDrive and kModWheel can share the value
// 6.
constexpr std::uint8_t kDrive = 6;

// The filter's cutoff knob among both slots and the published offsets.
struct Knobs {
    Knobs() {
        // Destination 0 makes in_use() false, so a slot routed to 0 counts as free whatever its
        // source and amount.
        route(0, kModWheel, 0, 0.0f); // both slots free
        route(1, kModWheel, 0, 0.0f);
        // The context stores the addresses of this object's members, so it is filled in only after
        // they exist.
        context = {&state, &mod, fx.get(), &offsets, TimePoint{std::chrono::seconds(5)}};
    }
    void route(std::size_t slot, std::uint8_t source, std::uint8_t destination, float amount) {
        for (const ParamChange& c :
             mod_slot_changes(mod.slots[slot], source, destination, amount)) {
            // Setting the normalized values directly, with no gesture, lets the next
            // route_snapshots call read the new route at once.
            c.handle.parameter->set_normalized_value(c.value);
        }
    }
    void publish_offset(std::uint8_t destination, float offset) {
        // All 64 entries start at zero, so only the named destination carries an offset.
        float values[64] = {};
        values[destination] = offset;
        offsets.publish(values, 64);
    }
    float cutoff_normalized() const { return fx->filter.cutoff.normalized_value(); }

    ModMatrixParams mod;
    ModulationState state;
    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = make_fx_params();
    kelvar_dsp::SharedValues offsets{64};
    ModKnobContext context;
};

TEST(ModKnob, AKnobWithoutADestinationIsLeftAsItIs) {
    Knobs k;
    // 255 is kNone and 23 is one past the last knob slot 22; neither maps to a destination, so
    // nothing is dressed.
    EXPECT_FALSE(dress_mod_knob(k.context, 255));
    EXPECT_FALSE(dress_mod_knob(k.context, 23));
    EXPECT_FALSE(modulated_value(k.context, 255));
}

TEST(ModKnob, ARouteShowsItsRingItsLiveValueItsTooltipAndItsRingDrag) {
    Knobs k;
    ASSERT_TRUE(dress_mod_knob(k.context, kCutoffSlot));
    // With both slots free the knob is still dressed, only without a ring.
    EXPECT_FALSE(dress_mod_knob(k.context, kCutoffSlot)->ring);
    EXPECT_FALSE(modulated_value(k.context, kCutoffSlot)) << "no route, no live value";

    // Slot index 1 routes the pedal to the cutoff at amount 0.25, while slot 0 stays free.
    k.route(1, kPedal, kCutoff, 0.25f);
    k.publish_offset(kCutoff, 0.1f);
    const ModKnobDressing d = *dress_mod_knob(k.context, kCutoffSlot);
    EXPECT_EQ(d.destination, kCutoff);
    ASSERT_TRUE(d.ring);
    // The pedal is unipolar, so mod_range gives (0 × 0.25, 1 × 0.25) = (0, 0.25), and the ring
    // runs from the knob value to value + 0.25.
    EXPECT_NEAR(d.ring->low, k.cutoff_normalized(), 1e-5f) << "the pedal swings one way";
    EXPECT_NEAR(d.ring->high, k.cutoff_normalized() + 0.25f, 1e-5f);
    EXPECT_EQ(d.ring->colours, std::vector<platform::gui::Colour>{source_colour(kPedal)});
    ASSERT_TRUE(d.marker);
    // The live marker is the knob value plus the offset 0.1 published for destination 3.
    EXPECT_NEAR(*d.marker, k.cutoff_normalized() + 0.1f, 1e-5f);
    EXPECT_EQ(modulated_value(k.context, kCutoffSlot), d.marker);
    EXPECT_EQ(d.ring_amount, ParamHandle(k.mod.slots[1].amt)) << "the slot that routes it";
    EXPECT_EQ(d.ring_hint, "Drag the ring: Pedal amount");
    ASSERT_EQ(d.tooltip_routes.size(), 1u);
    // Tooltip slots are 1-based, so slot index 1 reads as slot 2.
    EXPECT_EQ(d.tooltip_routes[0].slot, 2);
    EXPECT_EQ(route_title(d.tooltip_routes[0].route), "Pedal \u2192 Filter Cutoff");
    EXPECT_FALSE(d.assign);
    EXPECT_FALSE(d.dashed_outline);

    // Without published offsets there is no live value.
    k.context.offsets = nullptr;
    // Without offsets the knob is still dressed and keeps its ring; only the live marker goes.
    EXPECT_FALSE(dress_mod_knob(k.context, kCutoffSlot)->marker);
    EXPECT_FALSE(modulated_value(k.context, kCutoffSlot));
}

TEST(ModKnob, ASelectedSourceAddsOrRemovesItsRouteAndOutlinesTheKnobsItCanReach) {
    Knobs k;
    // With both slots free, knob_assignment picks slot 0, the first free one.
    k.state.selected_source = kLfo1;
    ModKnobDressing d = *dress_mod_knob(k.context, kCutoffSlot);
    ASSERT_TRUE(d.assign);
    // A new route is added at 0.5 by a click and at 0 by a drag, which then sets the amount.
    EXPECT_EQ(d.assign->click_changes, mod_slot_changes(k.mod.slots[0], kLfo1, kCutoff, 0.5f));
    EXPECT_EQ(d.assign->drag_changes, mod_slot_changes(k.mod.slots[0], kLfo1, kCutoff, 0.0f));
    EXPECT_EQ(d.dashed_outline, source_colour(kLfo1));
    EXPECT_TRUE(d.tooltip_routes.empty()) << "no tooltip while assigning";
    EXPECT_FALSE(d.ring_amount);

    // Its route exists: a click removes it, a drag sets its amount.
    k.route(1, kLfo1, kCutoff, 0.4f);
    d = *dress_mod_knob(k.context, kCutoffSlot);
    ASSERT_TRUE(d.assign);
    EXPECT_EQ(d.assign->click_changes, std::vector<ParamChange>{clear_slot_change(k.mod.slots[1])});
    EXPECT_TRUE(d.assign->drag_changes.empty());
    EXPECT_EQ(d.assign->amount, ParamHandle(k.mod.slots[1].amt));

    // Both slots hold other routes: the knob offers nothing and is not outlined.
    k.route(0, kModWheel, kDrive, 0.5f);
    k.route(1, kPedal, kDrive, 0.5f);
    d = *dress_mod_knob(k.context, kCutoffSlot);
    EXPECT_FALSE(d.assign);
    EXPECT_FALSE(d.dashed_outline);
}

TEST(ModKnob, ADraggedSourceOutlinesEveryKnobAndLightsTheOneUnderThePointer) {
    Knobs k;
    k.state.dragged_source = kModWheel;
    ModKnobDressing d = *dress_mod_knob(k.context, kCutoffSlot);
    // While a source is dragged, every knob is outlined in its colour, even with no route.
    EXPECT_EQ(d.dashed_outline, source_colour(kModWheel));
    EXPECT_FALSE(d.highlighted);
    // Hovering destination 3 lights only the knob whose destination it is.
    k.state.hovered_destination = kCutoff;
    EXPECT_TRUE(dress_mod_knob(k.context, kCutoffSlot)->highlighted);
}

TEST(ModKnob, AmountTextsReadAsThresholdsForTheRotarySwitches) {
    // Destination 1 is checked against mod_amount_text with 3, and the cutoff destination against
    // it with 0, so the destination index is not passed through unchanged.
    EXPECT_EQ(route_amount_text(1, 0.25f), kelvar_dsp::params::matrix::mod_amount_text(3, 0.25f));
    EXPECT_EQ(route_amount_text(kCutoff, 0.25f),
              kelvar_dsp::params::matrix::mod_amount_text(0, 0.25f));
}

TEST(OfferedSources, AnIndexOutsideTheTableIsOfferedNowhere) {
    ModulationState state;
    state.visible_sources = std::vector<std::uint8_t>{6, 13, 200, 12};
    // 13 (kSourceCount) and 200 are not sources and are dropped; the other entries keep their
    // order.
    EXPECT_EQ(state.offered_sources(), (std::vector<std::uint8_t>{6, 12}));
    state.visible_sources.reset();
    // With no visible list, all 13 sources are offered.
    EXPECT_EQ(state.offered_sources().size(), 13u);
}

} // namespace
} // namespace kelvar_ui::modulation
