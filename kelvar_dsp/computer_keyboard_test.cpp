/*
 * Checks the letter-key keyboard: notes at both octave limits, octave shifts held at 0 and 8,
 * repeated, unknown and unpressed keys answering kNoNote, and release_all reporting in slot order.
 */
#include "kelvar_dsp/computer_keyboard.hpp"
#include "kelvar_dsp/note_event.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp {
namespace {

// The velocity 0.7 matches the keyboard's fixed kVelocity, so the packed words compare equal.
std::uint64_t on(std::uint8_t note) {
    return pack_note_event(kNoteOn, note, 0.7f);
}
std::uint64_t off(std::uint8_t note) {
    return pack_note_event(kNoteOff, note);
}

// Positive steps press "x" and negative steps press "z", one octave per press.
void shift_octave(ComputerKeyboard& keys, int steps) {
    for (; steps > 0; --steps) {
        keys.key_down(U'x');
    }
    for (; steps < 0; ++steps) {
        keys.key_down(U'z');
    }
}

TEST(ComputerKeyboard, NotesAtOctaveLimits) {
    struct Case {
        int shift;
        char32_t key;
        std::uint8_t note;
    };
    // From octave 4, a shift of -4 reaches octave 0, where "a" is 0*12+0+12 = 12. A shift of +4
    // reaches octave 8, where "'" is 96+17+12 = 125.
    for (const Case& c : {Case{0, U'a', 60}, Case{0, U'\'', 77}, Case{0, U';', 76},
                          Case{-4, U'a', 12}, Case{4, U'\'', 125}}) {
        ComputerKeyboard keys;
        shift_octave(keys, c.shift);
        EXPECT_EQ(keys.key_down(c.key), on(c.note)) << c.shift << " " << c.note;
        EXPECT_EQ(keys.key_up(c.key), off(c.note));
    }
}

TEST(ComputerKeyboard, OctaveShiftsStopAtTheEnds) {
    ComputerKeyboard keys;
    shift_octave(keys, 10);
    EXPECT_EQ(keys.octave(), 8);
    EXPECT_EQ(keys.key_down(U'x'), kNoNote);
    EXPECT_EQ(keys.octave(), 8);
    shift_octave(keys, -10);
    EXPECT_EQ(keys.key_down(U'z'), kNoNote);
    EXPECT_EQ(keys.octave(), 0);
    // "z" is no playing key, so releasing it plays nothing either.
    EXPECT_EQ(keys.key_up(U'z'), kNoNote);
}

TEST(ComputerKeyboard, RepeatsUnknownKeysAndHeldNotes) {
    ComputerKeyboard keys;
    EXPECT_EQ(keys.key_down(U'a'), on(60));
    EXPECT_EQ(keys.key_down(U'a'), kNoNote) << "key repeat";
    EXPECT_EQ(keys.key_down(U'A'), kNoNote) << "upper case is another character";
    EXPECT_EQ(keys.key_down(U'q'), kNoNote);
    EXPECT_EQ(keys.key_up(U'w'), kNoNote) << "never pressed";
    keys.key_down(U'x');
    EXPECT_EQ(keys.key_up(U'a'), off(60)) << "the release stops the note it started";
    EXPECT_EQ(keys.key_up(U'a'), kNoNote);
}

TEST(ComputerKeyboard, ReleaseAllInSlotOrder) {
    ComputerKeyboard keys;
    keys.key_down(U'k');
    keys.key_down(U'a');
    keys.key_down(U'e');
    // Keys k, a, e (slots 12, 0, 3) pressed in that order come back as slots 0, 3, 12, which are
    // notes 60, 63, 72.
    EXPECT_EQ(keys.release_all(), (std::vector<std::uint64_t>{off(60), off(63), off(72)}));
    EXPECT_TRUE(keys.release_all().empty());
    EXPECT_EQ(ComputerKeyboard::semitone_of(U'p'), 15);
    EXPECT_FALSE(ComputerKeyboard::semitone_of(U'x').has_value());
}

} // namespace
} // namespace kelvar_dsp
