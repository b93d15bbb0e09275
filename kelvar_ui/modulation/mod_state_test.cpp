/*
 * Checks ModulationState and the route helpers against a real ModMatrixParams. Messages go through
 * update, the returned outcomes are applied to the parameters by hand, and the result is read back
 * through route_snapshots. The Strip fixture starts with both slots cleared and a fixed time, so
 * every timing is an exact offset from it. The first test instead uses an untouched matrix to
 * check the default routes. The ModRoutes tests cover mod ranges, knob slots, polarity and
 * per-knob assignment.
 */
#include "kelvar_ui/modulation/mod_state.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::modulation {
namespace {

using kelvar_dsp::params::matrix::ModMatrixParams;
using namespace std::chrono_literals;

// Source indices. The destination indices below share the same small numbers, so kLfo1 and
// kRotaryBrake are both 2 and kModWheel and kDrive both 6; only the argument position tells them
// apart.
constexpr std::uint8_t kModWheel = 6;
constexpr std::uint8_t kPedal = 11;
constexpr std::uint8_t kLfo1 = 2;
// Destination (knob) indices.
constexpr std::uint8_t kRotarySpeed = 1;
constexpr std::uint8_t kRotaryBrake = 2;
constexpr std::uint8_t kCutoff = 3;
constexpr std::uint8_t kDrive = 6;

// Applies an outcome as the editor would: every change of a list, or the single edit. A nothing
// outcome changes no parameter.
void apply(const ParamOutcome& outcome) {
    if (const auto* changes = outcome.as_changes()) {
        for (const ParamChange& c : *changes) {
            c.handle.parameter->set_normalized_value(c.value);
        }
    } else if (const auto* edit = outcome.as_edit()) {
        edit->handle.parameter->set_normalized_value(edit->value);
    }
}

// Fixture holding a matrix, a state and a clock fixed at 50 s. Nothing advances the clock, so
// tests add offsets to it explicitly.
struct Strip {
    Strip() {
        // Nothing routed unless a test says so.
        apply(state.update(ModMessage::clear_slot(0), mod, now));
        // Clearing slot 1 as well leaves slot 0 as the first free slot in every Strip test.
        apply(state.update(ModMessage::clear_slot(1), mod, now));
    }
    // Sends the message through update at the fixture's time but does not apply the result;
    // callers wrap it in apply when the parameters should change.
    ParamOutcome send(const ModMessage& m) { return state.update(m, mod, now); }
    // Writes a route straight into a slot, bypassing ModulationState, so no highlight or notice is
    // involved.
    void route(std::size_t slot, std::uint8_t source, std::uint8_t destination, float amount) {
        for (const ParamChange& c :
             mod_slot_changes(mod.slots[slot], source, destination, amount)) {
            c.handle.parameter->set_normalized_value(c.value);
        }
    }
    // Takes a fresh snapshot on each call, so reads see changes applied since the last one.
    Routes routes() const { return route_snapshots(mod); }

    ModMatrixParams mod;
    ModulationState state;
    TimePoint now{std::chrono::seconds(50)};
};

// Uses an untouched matrix rather than Strip: both default slots are in use, so any new route
// fails and raises the notice.
TEST(ModulationState, TheDefaultSlotsAreBothInUseSoANewRouteRaisesTheNotice) {
    ModMatrixParams mod;
    ModulationState state;
    const TimePoint now{std::chrono::seconds(5)};
    const Routes routes = route_snapshots(mod);
    EXPECT_EQ(routes[0].source, kModWheel);
    EXPECT_EQ(routes[1].source, 12);
    EXPECT_EQ(routes[0].destination, kRotarySpeed);
    EXPECT_EQ(state.strip_content(now), StripContent::SlotRows);
    EXPECT_FALSE(state.assign_mod_route(kPedal, kCutoff, mod, now));
    ASSERT_NE(state.shown_error(now), nullptr);
    EXPECT_EQ(state.shown_error(now)->text, "All 2 slots are in use: clear one first");
    // At 3999 ms the same notice is still returned; at exactly 4 s the strict comparison hides it.
    EXPECT_EQ(state.shown_error(now + 3999ms), state.shown_error(now));
    EXPECT_EQ(state.shown_error(now + 4s), nullptr);
}

TEST(ModulationState, AssigningFillsTheFirstFreeSlotAndAnExistingRouteIsHighlighted) {
    Strip strip;
    strip.route(0, kPedal, kCutoff, 1.0f);
    // The same route again: a 3 s highlight of the cutoff knob, nothing to apply.
    EXPECT_FALSE(strip.state.assign_mod_route(kPedal, kCutoff, strip.mod, strip.now));
    // An existing route only stores its destination for the highlight; it writes nothing.
    EXPECT_EQ(strip.state.route_highlight.destination, kCutoff);
    // 2999 ms is inside the three-second highlight, and 3 s is not.
    EXPECT_TRUE(strip.state.destination_highlighted(kCutoff, strip.routes(), strip.now + 2999ms));
    EXPECT_FALSE(strip.state.destination_highlighted(kCutoff, strip.routes(), strip.now + 3s));

    // An earlier notice is planted so the test can show that a successful assignment removes it.
    strip.state.show_error("old", strip.now);
    const auto changes = strip.state.assign_mod_route(kPedal, kDrive, strip.mod, strip.now);
    ASSERT_TRUE(changes);
    // Slot 0 holds pedal to cutoff, so slot 1 is the first free one, and the amount is
    // assign_mod_route's 0.5.
    EXPECT_EQ(*changes, mod_slot_changes(strip.mod.slots[1], kPedal, kDrive, 0.5f));
    EXPECT_FALSE(strip.state.error_notice) << "a successful assignment clears the notice";
    apply(ParamOutcome::changes(*changes));
    const RouteSnapshot second = strip.routes()[1];
    EXPECT_EQ(second.source, kPedal);
    EXPECT_EQ(second.destination, kDrive);
    EXPECT_FLOAT_EQ(second.amount, 0.5f);
}

TEST(ModulationState, ReleasingADraggedSourceOverAKnobAssignsIt) {
    Strip strip;
    // The cursor is moved first, so drag_started records the press at (300,200).
    strip.send(ModMessage::cursor_moved(300.0f, 200.0f));
    strip.send(ModMessage::drag_started(kPedal));
    EXPECT_EQ(strip.state.press_position, (Point{300.0f, 200.0f}));
    // The release comes 120 px away over a hovered knob, so it assigns a route rather than
    // counting as a click.
    strip.send(ModMessage::cursor_moved(420.0f, 260.0f));
    strip.send(ModMessage::hover_destination(kCutoff));
    EXPECT_TRUE(strip.state.destination_highlighted(kCutoff, strip.routes(), strip.now));
    apply(strip.send(ModMessage::drag_released()));
    EXPECT_EQ(strip.state.dragged_source, kNone);
    // Slot 0 is free after the fixture's clearing, so it takes the route.
    EXPECT_EQ(strip.routes()[0].source, kPedal);
    EXPECT_EQ(strip.routes()[0].destination, kCutoff);
    EXPECT_EQ(strip.state.selected_source, kNone) << "a drag selects nothing";
}

TEST(ModulationState, AReleaseWithinFourPixelsOfThePressTogglesTheSelection) {
    struct Case {
        float distance;
        bool toggles;
    };
    // 4.0 equals kClickDistance and counts as a click because the comparison is <=; 4.1 is a drag
    // that selects nothing.
    for (const Case c : {Case{4.0f, true}, Case{4.1f, false}}) {
        Strip strip;
        strip.send(ModMessage::cursor_moved(100.0f, 100.0f));
        strip.send(ModMessage::drag_started(kModWheel));
        strip.send(ModMessage::cursor_moved(100.0f + c.distance, 100.0f));
        // A click only changes state, so the outcome is nothing.
        EXPECT_TRUE(strip.send(ModMessage::drag_released()).is_nothing());
        EXPECT_EQ(strip.state.selected_source, c.toggles ? kModWheel : kNone) << c.distance;
    }
    Strip strip;
    strip.state.selected_source = kModWheel;
    // With no cursor move between press and release the distance is 0, a click, and clicking the
    // selected source deselects it.
    strip.send(ModMessage::drag_started(kModWheel));
    strip.send(ModMessage::drag_released());
    EXPECT_EQ(strip.state.selected_source, kNone) << "a second click deselects";
}

TEST(ModulationState, EscapeCancelsTheDragFirstThenTheSelection) {
    Strip strip;
    strip.state.selected_source = kPedal;
    strip.send(ModMessage::drag_started(kPedal));
    // The first clear ends only the drag; the selection survives until the second.
    strip.send(ModMessage::clear_selection());
    EXPECT_EQ(strip.state.dragged_source, kNone);
    EXPECT_EQ(strip.state.selected_source, kPedal);
    strip.send(ModMessage::clear_selection());
    EXPECT_EQ(strip.state.selected_source, kNone);
}

TEST(ModulationState, ASourceIndexOfThirteenOrMoreIsNoSource) {
    Strip strip;
    strip.send(ModMessage::drag_started(13));
    EXPECT_EQ(strip.state.dragged_source, kNone);
    strip.send(ModMessage::hover_source(200));
    EXPECT_EQ(strip.state.hovered_source, kNone);
    strip.send(ModMessage::hover_destination(26));
    EXPECT_EQ(strip.state.hovered_destination, kNone);
    // Set directly, since within update only a validated dragged source can become
    // selected_source.
    strip.state.selected_source = 13; // however it got there
    EXPECT_EQ(strip.state.strip_content(strip.now), StripContent::SlotRows);
    // toggle_route refuses an invalid selection before reading any slot.
    EXPECT_TRUE(strip.send(ModMessage::toggle_route(kCutoff)).is_nothing());
    EXPECT_FALSE(knob_assignment(strip.mod, 13, kCutoff));
    // source_label gives an empty label for an index outside the table.
    EXPECT_TRUE(source_label(13).empty());
}

TEST(ModulationState, TheErrorNoticeIsNeverHiddenBehindTheSelectedSourceRow) {
    Strip strip;
    strip.route(0, kModWheel, kRotarySpeed, 1.0f);
    strip.route(1, kPedal, kRotaryBrake, 1.0f);
    strip.state.selected_source = kLfo1;
    EXPECT_EQ(strip.state.strip_content(strip.now), StripContent::SelectedSourceRow);
    // Both slots hold other routes, so toggling LFO 1 onto cutoff has nothing to clear and fails
    // to assign.
    strip.send(ModMessage::toggle_route(kCutoff)); // both slots in use
    EXPECT_EQ(strip.state.strip_content(strip.now), StripContent::ErrorRow);
    // Once the notice's four seconds are over, the selected source row shows again.
    EXPECT_EQ(strip.state.strip_content(strip.now + 4s), StripContent::SelectedSourceRow);
    // Dismissing hides the notice even before its deadline.
    strip.send(ModMessage::dismiss_error());
    EXPECT_EQ(strip.state.strip_content(strip.now), StripContent::SelectedSourceRow);
}

TEST(ModulationState, ToggleRouteRemovesAnExistingRouteOrAddsOne) {
    Strip strip;
    // With no selected source, a toggle does nothing.
    EXPECT_TRUE(strip.send(ModMessage::toggle_route(kCutoff)).is_nothing()) << "nothing selected";
    strip.state.selected_source = kPedal;
    apply(strip.send(ModMessage::toggle_route(kCutoff)));
    EXPECT_EQ(strip.routes()[0].destination, kCutoff);
    // The same toggle again finds the route and clears it, leaving slot 0 unused.
    apply(strip.send(ModMessage::toggle_route(kCutoff)));
    EXPECT_FALSE(strip.routes()[0].in_use());
}

TEST(ModulationState, QuickAssignTakesTheFirstFreePairAtAmountZero) {
    Strip strip;
    strip.route(0, kModWheel, kRotarySpeed, 1.0f);
    const ParamOutcome outcome = strip.send(ModMessage::quick_assign());
    ASSERT_NE(outcome.as_changes(), nullptr);
    // The mod wheel already routes to rotary speed, so the expected first free pair is mod wheel
    // to rotary brake, written into slot 1 at amount 0.
    EXPECT_EQ(*outcome.as_changes(),
              mod_slot_changes(strip.mod.slots[1], kModWheel, kRotaryBrake, 0.0f));
    apply(outcome);
    // Now neither slot is free, so QuickAssign gives nothing.
    EXPECT_TRUE(strip.send(ModMessage::quick_assign()).is_nothing()) << "both slots in use";
}

TEST(ModulationState, PinsClearSlotsAndPageChanges) {
    Strip strip;
    strip.route(1, kPedal, kCutoff, 1.0f);
    strip.send(ModMessage::pin(1));
    // A pin on slot 1 lights the destination that slot routes to.
    EXPECT_TRUE(strip.state.destination_highlighted(kCutoff, strip.routes(), strip.now));
    strip.send(ModMessage::unpin(0));
    EXPECT_EQ(strip.state.pinned, 1u) << "only the pinned slot unpins";
    // Slot 2 is outside the two slots, so nothing is cleared.
    EXPECT_TRUE(strip.send(ModMessage::clear_slot(2)).is_nothing());
    apply(strip.send(ModMessage::clear_slot(1)));
    EXPECT_FALSE(strip.routes()[1].in_use());

    strip.state.selected_source = kPedal;
    strip.state.dragged_source = kPedal;
    strip.state.hovered_destination = kCutoff;
    strip.state.route_highlight = {kCutoff, strip.now + 3s};
    // page_changed drops the pin, the hovered knob and the highlight, but keeps the selection and
    // the drag, as checked below.
    strip.state.page_changed();
    EXPECT_FALSE(strip.state.pinned);
    EXPECT_EQ(strip.state.hovered_destination, kNone);
    EXPECT_FALSE(strip.state.highlight_shows(strip.now));
    EXPECT_EQ(strip.state.selected_source, kPedal);
    EXPECT_EQ(strip.state.dragged_source, kPedal);
}

TEST(ModRoutes, RangesAddUpPerRouteAndABypassedRouteAddsNothingButShows) {
    Strip strip;
    strip.route(0, kModWheel, kCutoff, 0.5f);
    strip.route(1, kLfo1, kCutoff, 0.5f);
    const auto both = routes_to_destination(strip.routes(), kCutoff);
    ASSERT_EQ(both.size(), 2u);
    // Two routes at 0.5 to cutoff: the mod wheel spans 0 to 0.5 and LFO 1 spans -0.5 to 0.5, so
    // the sum is (-0.5, 1.0).
    EXPECT_EQ(mod_range(both, kCutoff), std::make_pair(-0.5f, 1.0f));
    // With no route to drive there is no range at all.
    EXPECT_FALSE(mod_range(both, kDrive));

    // Bypassing LFO 1 leaves only the mod wheel's 0 to 0.5. Bypassing both still reports a zero
    // span rather than none, since the routes are still listed.
    strip.mod.slots[1].byp.set_value(true);
    EXPECT_EQ(mod_range(routes_to_destination(strip.routes(), kCutoff), kCutoff),
              std::make_pair(0.0f, 0.5f));
    strip.mod.slots[0].byp.set_value(true);
    EXPECT_EQ(mod_range(routes_to_destination(strip.routes(), kCutoff), kCutoff),
              std::make_pair(0.0f, 0.0f));

    // A via source widens the span: a unipolar source through a bipolar via
    // swings both ways; a negative amount turns the span over.
    strip.mod.slots[0].byp.set_value(false);
    strip.mod.slots[1].byp.set_value(true);
    strip.mod.slots[0].via.set_value(kLfo1 + 1);
    strip.route(0, kModWheel, kCutoff, -0.5f);
    EXPECT_EQ(mod_range(routes_to_destination(strip.routes(), kCutoff), kCutoff),
              std::make_pair(-0.5f, 0.5f));
}

TEST(ModRoutes, KnobSlotsAndPolarity) {
    // mod_destination_slot maps destination 3 to knob slot 0, 25 to 22, and 2 to none.
    // mod_destination_for maps back, with 23 giving none.
    EXPECT_EQ(mod_destination_slot(3), 0);
    EXPECT_EQ(mod_destination_slot(25), 22);
    EXPECT_EQ(mod_destination_slot(2), kNone);
    EXPECT_EQ(mod_destination_for(22), 25);
    EXPECT_EQ(mod_destination_for(23), kNone);
    RouteSnapshot wheel{1.0f, kCutoff, kNone, kModWheel, false, false};
    EXPECT_FALSE(wheel.swings_both_ways());
    // Flipping a source that does not swing both ways makes it swing both ways.
    wheel.flip = true;
    EXPECT_TRUE(wheel.swings_both_ways());
    RouteSnapshot lfo{1.0f, kCutoff, kNone, kLfo1, false, false};
    EXPECT_TRUE(lfo.swings_both_ways());
    // There are 25 destination options, the first being index 1.
    EXPECT_EQ(destination_options().size(), 25u);
    EXPECT_EQ(destination_options().front(), 1);
}

TEST(ModRoutes, AKnobOffersTheSlotThatRoutesTheSelectedSourceElseTheFirstFreeOne) {
    Strip strip;
    strip.route(1, kPedal, kCutoff, 0.7f);
    // A knob whose slot already routes the selected source offers that slot: a click clears it and
    // a drag changes nothing.
    const auto existing = knob_assignment(strip.mod, kPedal, kCutoff);
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->slot, 1u);
    EXPECT_EQ(existing->click_changes,
              std::vector<ParamChange>{clear_slot_change(strip.mod.slots[1])});
    EXPECT_TRUE(existing->drag_changes.empty());

    // With no such route, the knob offers the first free slot, 0, with a click writing amount 0.5
    // and a drag writing amount 0.
    const auto fresh = knob_assignment(strip.mod, kPedal, kDrive);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->slot, 0u);
    EXPECT_EQ(fresh->click_changes, mod_slot_changes(strip.mod.slots[0], kPedal, kDrive, 0.5f));
    EXPECT_EQ(fresh->drag_changes, mod_slot_changes(strip.mod.slots[0], kPedal, kDrive, 0.0f));

    strip.route(0, kModWheel, kRotarySpeed, 1.0f);
    // Once slot 0 is filled too, both slots hold other routes and no assignment is offered.
    EXPECT_FALSE(knob_assignment(strip.mod, kPedal, kDrive)) << "both slots hold other routes";
    EXPECT_FALSE(knob_assignment(strip.mod, kPedal, kRotarySpeed)) << "no knob";
}

} // namespace
} // namespace kelvar_ui::modulation
