/*
 * Checks the shared editor and audio state: the bounds and zeroing of SharedValues, the layout of
 * the note event word, the bit placement and range of the note mask, and the order of try_drain
 * and its refusal while the queue's lock is held.
 */
#include "kelvar_dsp/note_event.hpp"
#include "kelvar_dsp/shared_note_state.hpp"
#include "kelvar_dsp/shared_values.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp {
namespace {

TEST(SharedValues, PublishZeroesTheRestAndGetIsBounded) {
    SharedValues rotary(3);
    const float full[3] = {0.25f, 0.75f, 2.0f};
    rotary.publish(full, 3);
    EXPECT_EQ(rotary.get(2), 2.0f);
    const float two[2] = {0.5f, 0.125f};
    // Publishing two values after three means slot 2 must drop back to 0 rather than keep 2.0.
    rotary.publish(two, 2);
    EXPECT_EQ(rotary.get(0), 0.5f);
    EXPECT_EQ(rotary.get(1), 0.125f);
    EXPECT_EQ(rotary.get(2), 0.0f);
    EXPECT_EQ(rotary.get(3), 0.0f);
    EXPECT_EQ(rotary.get(1000), 0.0f);
}

TEST(NoteEventWord, PacksKindNoteAndVelocity) {
    // Exact words pin the packed layout, so any change to the layout fails here.
    EXPECT_EQ(pack_note_event(kNoteOn, 60, 0.7f), 0x3F33333300003C00u);
    EXPECT_EQ(pack_note_event(kNoteOff, 60), 0x3C01u);
    const std::uint64_t word = pack_note_event(kNoteOn, 127, 0.25f);
    EXPECT_EQ(note_event_kind(word), kNoteOn);
    EXPECT_EQ(note_event_note(word), 127);
    // 0.25 is exact in a float, so equality survives the round trip.
    EXPECT_EQ(note_event_velocity(word), 0.25f);
}

TEST(SharedNoteState, MaskBitsAndUnpacking) {
    SharedNoteState state;
    state.set_active(64);
    auto notes = unpack_note_mask(state);
    for (int n = 0; n < 128; ++n) {
        EXPECT_EQ(notes[n], n == 64 ? 1 : 0) << n;
    }
    // Note 64 is bit 0 of the second word.
    EXPECT_EQ(state.active_word(1), 1u);
    state.set_active(128); // outside the mask: ignored
    state.set_active(0);
    state.clear_active(64);
    state.clear_active(200);
    // Only note 0 is left: notes 128 and 200 changed nothing, and note 64 was cleared.
    EXPECT_EQ(state.active_word(0), 1u);
    EXPECT_EQ(state.active_word(1), 0u);
}

TEST(SharedNoteState, DrainPlaysInOrderAndSkipsWhileBusy) {
    SharedNoteState state;
    state.push_event(pack_note_event(kNoteOn, 60, 0.7f));
    state.push_event(pack_note_event(kNoteOff, 60));
    std::vector<std::uint64_t> played;
    {
        std::lock_guard<std::mutex> editor_holds(state.queue_mutex());
        EXPECT_FALSE(state.try_drain([&](std::uint64_t w) { played.push_back(w); }));
    }
    EXPECT_TRUE(played.empty());
    // Once the lock is free, the queued words play in push order.
    EXPECT_TRUE(state.try_drain([&](std::uint64_t w) { played.push_back(w); }));
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(note_event_kind(played[0]), kNoteOn);
    EXPECT_EQ(note_event_kind(played[1]), kNoteOff);
    EXPECT_EQ(state.queued_count(), 0u);
}

} // namespace
} // namespace kelvar_dsp
