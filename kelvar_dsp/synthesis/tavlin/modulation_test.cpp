/*
 * Checks the modulation helpers with hand-built slot states. The tests cover which sources
 * mod_source_values fills, how flip, via and amount shape a contribution, and which slots
 * accumulate_offsets skips. They also check how switch votes are counted and turned into rotary
 * speed and brake toggles.
 */
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

using params::matrix::ModDestination;
using params::matrix::ModSource;

constexpr std::uint8_t source(ModSource s) {
    return static_cast<std::uint8_t>(s);
}
constexpr std::uint8_t destination(ModDestination d) {
    return static_cast<std::uint8_t>(d);
}

// Builds a slot that is not bypassed; via defaults to 0, meaning no via source, and callers
// otherwise pass the source index + 1.
ModSlotState slot(ModSource s, ModDestination d, float amount, bool flip = false,
                  std::uint8_t via = 0) {
    ModSlotState state;
    state.source = source(s);
    state.destination = destination(d);
    state.amount = amount;
    state.flip = flip;
    state.via = via;
    return state;
}

TEST(ModSources, OnlyWheelAndPedalsCarryValues) {
    const ModSourceValues values = mod_source_values(0.25f, 0.5f, 0.75f);
    for (int s = 0; s < kModSourceCount; ++s) {
        // Indices 6, 11 and 12 are the mod wheel, pedal and pedal latch in source order; every
        // other source stays 0.
        const float expected = s == 6 ? 0.25f : s == 11 ? 0.5f : s == 12 ? 0.75f : 0.0f;
        EXPECT_EQ(values[s], expected) << s;
    }
    ModSourceValues copy{};
    copy_mod_source_values(copy, values);
    EXPECT_EQ(copy, values);
}

TEST(ModSlots, ContributionsWithFlipViaAndAmount) {
    // Wheel 0.25, pedal 1 and latch 0; every other source, Env 1 and LFO 1 included, reads 0.
    const ModSourceValues sources = mod_source_values(0.25f, 1.0f, 0.0f);
    struct Case {
        ModSlotState state;
        float contribution;
    };
    // Traced: flipped wheel 2(0.25) - 1 = -0.5; flipped latch 2(0) - 1 = -1; flipped LFO 1 (0 + 1)
    // / 2 = 0.5; pedal 1 x via wheel 0.25 x 0.5 = 0.125; flipped pedal 1 x via Env 1 at 0 = 0.
    for (const Case c : {
             Case{slot(ModSource::ModWheel, ModDestination::FxChorusMix, 1.0f), 0.25f},
             Case{slot(ModSource::ModWheel, ModDestination::FxChorusMix, -0.5f), -0.125f},
             // Unipolar flipped: 2v - 1; bipolar flipped: (v + 1) / 2.
             Case{slot(ModSource::ModWheel, ModDestination::FxChorusMix, 1.0f, true), -0.5f},
             Case{slot(ModSource::PedalLatch, ModDestination::FxChorusMix, 1.0f, true), -1.0f},
             Case{slot(ModSource::Lfo1, ModDestination::FxChorusMix, 1.0f, true), 0.5f},
             Case{slot(ModSource::PitchBend, ModDestination::FxChorusMix, 1.0f, true), 0.5f},
             // The via source scales, unflipped; a silent via silences.
             Case{slot(ModSource::Pedal, ModDestination::FxChorusMix, 0.5f, false,
                       source(ModSource::ModWheel) + 1),
                  0.125f},
             Case{slot(ModSource::Pedal, ModDestination::FxChorusMix, 1.0f, true,
                       source(ModSource::Env1) + 1),
                  0.0f},
             Case{slot(ModSource::Env1, ModDestination::FxChorusMix, 1.0f), 0.0f},
         }) {
        // Compared within a few ulps, since the products are rounded.
        EXPECT_FLOAT_EQ(slot_contribution(c.state, sources), c.contribution);
    }
    EXPECT_TRUE(is_bipolar_source(source(ModSource::Random)));
    EXPECT_FALSE(is_bipolar_source(source(ModSource::Breath)));
}

TEST(ModSlots, InactiveSlotsAddNothingAndTwoSlotsAddUp) {
    const ModSourceValues sources = mod_source_values(0.5f, 1.0f, 1.0f);
    ModSlotState bypassed = slot(ModSource::Pedal, ModDestination::FxDelayMix, 1.0f);
    bypassed.bypass = true;
    // A bypassed slot, no destination, and a zero, NaN or infinite amount each make a slot
    // inactive.
    const ModSlotState inactive[] = {
        bypassed,
        slot(ModSource::Pedal, ModDestination::None, 1.0f),
        slot(ModSource::Pedal, ModDestination::FxDelayMix, 0.0f),
        slot(ModSource::Pedal, ModDestination::FxDelayMix, std::numeric_limits<float>::quiet_NaN()),
        slot(ModSource::Pedal, ModDestination::FxDelayMix, std::numeric_limits<float>::infinity()),
    };
    ModOffsets offsets;
    // Filled with 7 so the check shows that accumulate_offsets zeroes every entry even when no
    // slot is active.
    offsets.fill(7.0f);
    accumulate_offsets(inactive, sources, offsets);
    for (const float offset : offsets) {
        EXPECT_EQ(offset, 0.0f);
    }

    const ModSlotState both[] = {slot(ModSource::ModWheel, ModDestination::FxDelayMix, 1.0f),
                                 slot(ModSource::Pedal, ModDestination::FxDelayMix, -0.25f)};
    // Wheel 0.5 x 1 plus pedal 1 x -0.25 gives 0.25; nothing from the earlier call carries over,
    // because the array is zeroed again.
    accumulate_offsets(both, sources, offsets);
    EXPECT_FLOAT_EQ(offsets[destination(ModDestination::FxDelayMix)], 0.25f);
}

TEST(ModSlots, SwitchDestinationsToggleOnAnOddNumberOfVotes) {
    constexpr std::uint8_t kStop = 0;
    constexpr std::uint8_t kSlow = 1;
    constexpr std::uint8_t kFast = 2;
    const std::uint8_t speed_destination = destination(ModDestination::FxRotarySpeed);

    ModOffsets offsets;
    // The wheel votes from 0.5 up.
    for (const float wheel : {0.49f, 0.5f, 1.0f}) {
        const ModSourceValues sources = mod_source_values(wheel, 0.0f, 0.0f);
        // The latch is 0, so its slot is active but adds 0 and never votes, which leaves the
        // offset equal to the wheel value.
        const ModSlotState slots[] = {
            slot(ModSource::ModWheel, ModDestination::FxRotarySpeed, 1.0f),
            slot(ModSource::PedalLatch, ModDestination::FxRotarySpeed, 1.0f)};
        EXPECT_EQ(accumulate_offsets(slots, sources, offsets).rotary_speed, wheel >= 0.5f ? 1 : 0);
        EXPECT_EQ(offsets[speed_destination], wheel);
    }
    const ModSourceValues both_on = mod_source_values(1.0f, 0.0f, 1.0f);
    const ModSlotState both[] = {slot(ModSource::ModWheel, ModDestination::FxRotarySpeed, 1.0f),
                                 slot(ModSource::PedalLatch, ModDestination::FxRotarySpeed, 1.0f)};
    // Two votes on the same switch make an even count, which voted_rotary_speed treats as no
    // toggle.
    EXPECT_EQ(accumulate_offsets(both, both_on, offsets).rotary_speed, 2);
    const ModSlotState split[] = {slot(ModSource::ModWheel, ModDestination::FxRotarySpeed, 1.0f),
                                  slot(ModSource::PedalLatch, ModDestination::FxRotaryBrake, 1.0f)};
    const SwitchVotes votes = accumulate_offsets(split, both_on, offsets);
    EXPECT_EQ(votes.rotary_speed, 1);
    EXPECT_EQ(votes.rotary_brake, 1);
    // A bypassed slot has no vote.
    ModSlotState bypassed = split[0];
    bypassed.bypass = true;
    // Passes a span over the single slot; bypass removes its vote even though the wheel gives 1.
    EXPECT_EQ(accumulate_offsets(std::span(&bypassed, 1), both_on, offsets).rotary_speed, 0);

    EXPECT_EQ(voted_rotary_speed(kSlow, 1), kFast);
    EXPECT_EQ(voted_rotary_speed(kFast, 1), kSlow);
    // Stop (0) is neither Slow nor Fast, so an odd count keeps it.
    EXPECT_EQ(voted_rotary_speed(kStop, 1), kStop);
    EXPECT_EQ(voted_rotary_speed(kSlow, 2), kSlow);
    EXPECT_EQ(voted_rotary_speed(kFast, 0), kFast);
    EXPECT_TRUE(voted_rotary_brake(false, 1));
    EXPECT_FALSE(voted_rotary_brake(true, 1));
    EXPECT_TRUE(voted_rotary_brake(true, 2));
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
