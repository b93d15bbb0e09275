/*
 * Drives NoteRouting and ControllerState through scripted cases, then checks which keys are down
 * on the three manuals and which notes are set in the shared active-note mask. Each Case is a list
 * of Steps applied in order to a fresh Rig: host events go through play_host_event, editor words
 * go through play_editor_note, and Split steps write the split point directly. Manual keys count
 * from note 36 and pedal keys from note 24, so note 60 shows as upper key 24 and note 35 as pedal
 * key 11. Two further tests read the note steps a ControllerState action yields and check what
 * reset keeps.
 */
#include "kelvar_dsp/note_event.hpp"
#include "tavlin/note_routing.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavlin {
namespace {

using kelvar_dsp::synthesis::tavlin::ControllerState;
using platform::host::HostEvent;
using platform::host::HostEventKind;
namespace dsp = kelvar_dsp::synthesis::tavlin;

// NaN as a velocity or controller value; the cases expect it to act as a note off, or to leave the
// controller unchanged.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One step of a case: a host event, an editor note, or a settings change.
struct Step {
    // Host steps use event, Editor steps use editor_word and Split steps use split; the other
    // fields are ignored for that type.
    enum class Type { Host, Editor, Split } type = Type::Host;
    HostEvent event{};
    std::uint64_t editor_word = 0;
    int split = 48;
};

// A channel of -1 marks a note without a channel, which lands in routing slot 16. The note is
// narrowed to int16, so numbers such as 300 or -5 reach the routing unchanged and must be ignored
// there.
Step host(HostEventKind kind, int note, int channel, float value, std::uint8_t controller = 0) {
    Step step;
    step.event.kind = kind;
    step.event.note = static_cast<std::int16_t>(note);
    step.event.channel = static_cast<std::int8_t>(channel);
    step.event.value = value;
    step.event.controller = controller;
    return step;
}
Step on(int note, int channel = -1, float velocity = 1.0f) {
    return host(HostEventKind::NoteOn, note, channel, velocity);
}
Step off(int note, int channel = -1) {
    return host(HostEventKind::NoteOff, note, channel, 0.0f);
}
Step cc(int channel, int controller, float value) {
    return host(HostEventKind::ControlChange, -1, channel, value,
                static_cast<std::uint8_t>(controller));
}
// Pitch bend on channel 0; the cases show 0.0 read as -1 and 0.5 read as the centre 0.
Step bend(float value) {
    return host(HostEventKind::PitchBend, -1, 0, value);
}
// Packs an editor note on at velocity 0.7. It routes by the split points into slot 16, so only a
// channel-less host note off releases it.
Step editor_on(int note) {
    Step step{Step::Type::Editor};
    step.editor_word =
        kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, static_cast<std::uint8_t>(note), 0.7f);
    return step;
}
// Changes the split point between steps without going through the parameters, to show that a
// sounding note keeps its recorded key.
Step set_split(int split) {
    Step step{Step::Type::Split};
    step.split = split;
    return step;
}

using Key = std::pair<ManualKind, int>;
constexpr ManualKind U = ManualKind::Upper;
constexpr ManualKind L = ManualKind::Lower;
constexpr ManualKind P = ManualKind::Pedal;

// Expected state after the last step. pedal_hold and lower_split are applied before the first
// step, and check, when given, inspects the controller.
struct Case {
    std::string name;
    std::vector<Step> steps;
    std::set<Key> keys_down; // every key down on the three manuals afterwards
    std::set<int> active;    // every note in the active mask afterwards
    bool pedal_hold = false; // "Pedal Holds Notes"
    int lower_split = 36;
    std::function<void(const ControllerState&)> check = nullptr;
};

// Owns the manuals, the note mask, the routing table and the controller, with targets bound to
// them. Each case builds its own Rig, so no entry, key or mask bit carries over from another case.
struct Rig {
    dsp::Manual upper{dsp::kUpperManualSeed};
    dsp::Manual lower{dsp::kLowerManualSeed};
    dsp::PedalManual pedal{dsp::kPedalManualSeed};
    dsp::KeyTravelSettings travel{};
    kelvar_dsp::SharedNoteState notes;
    NoteRouting routing;
    ControllerState controller;
    RoutingTargets targets{upper, lower, pedal, travel, notes};

    Rig() {
        routing.clear();
        routing.channels = ChannelRouting::from_parameters(2, 3); // lower index 1, pedal 2
    }

    // Collects every key whose key_down entry is nonzero, tagged with its manual, so the expected
    // sets compare regardless of order.
    std::set<Key> keys_down() const {
        std::set<Key> keys;
        for (int k = 0; k < dsp::Manual::kKeys; ++k) {
            if (upper.key_down[k] != 0) {
                keys.insert({U, k});
            }
            if (lower.key_down[k] != 0) {
                keys.insert({L, k});
            }
        }
        for (int k = 0; k < dsp::PedalManual::kKeys; ++k) {
            if (pedal.key_down[k] != 0) {
                keys.insert({P, k});
            }
        }
        return keys;
    }

    // Unpacks the shared mask and returns the note numbers whose bit is set.
    std::set<int> active() const {
        std::set<int> notes_on;
        const auto mask = kelvar_dsp::unpack_note_mask(notes);
        for (int n = 0; n < 128; ++n) {
            if (mask[n] != 0) {
                notes_on.insert(n);
            }
        }
        return notes_on;
    }
};

TEST(NoteInputAndRouting, Cases) {
    // Worked routes: with split 48 and lower split 60, note 47 plays pedal key 23, notes 48 and 59
    // play lower keys 12 and 23, and note 60 plays upper key 24. Notes on channel 1 (lower) or
    // channel 2 (pedal) that fall outside their manual's range, such as 30 on channel 1 or 60 on
    // channel 2, are dropped rather than routed by the split points.
    const std::vector<Case> cases = {
        {"note without channel on then off", {on(60), off(60)}, {}, {}},
        {"off on channel 3 leaves channel-less and channel 4 notes",
         {on(60), on(62, 4), off(60, 3), off(62, 3)},
         {{U, 24}, {U, 26}},
         {60, 62}},
        {"CC 123 on channel 0 releases slot 0 only",
         {on(60, 0), on(62, 4), on(64), cc(0, 123, 1.0f)},
         {{U, 26}, {U, 28}},
         {62, 64}},
        {"CC 120 chokes its channel, pedal and latch stay",
         {cc(0, 64, 1.0f), on(60, 0), on(61, 0), cc(0, 120, 0.0f)},
         {},
         {},
         false,
         36,
         [](const ControllerState& c) {
             EXPECT_EQ(c.sustain, 1);
             EXPECT_EQ(c.latch, 1);
         }},
        {"editor note released by a channel-less host note off", {editor_on(60), off(60)}, {}, {}},
        {"editor note kept by a channel note off", {editor_on(60), off(60, 0)}, {{U, 24}}, {60}},
        {"split 36 sends 24..35 to the pedal",
         {set_split(36), on(35), on(36), on(23)},
         {{P, 11}, {U, 0}},
         {35, 36}},
        {"split 49 sends 24..48 to the pedal",
         {set_split(49), on(48), on(49)},
         {{P, 24}, {U, 13}},
         {48, 49}},
        {"lower split 60 with split 48",
         {on(47), on(48), on(59), on(60)},
         {{P, 23}, {L, 12}, {L, 23}, {U, 24}},
         {47, 48, 59, 60},
         false,
         60},
        {"channel notes outside their manual are dropped, not split-routed",
         {on(60, 2), on(30, 1), on(100, 2), on(97), on(23)},
         {},
         {}},
        {"lower and pedal channels",
         {on(36, 1), on(24, 2), on(96, 5)},
         {{L, 0}, {P, 0}, {U, 60}},
         {24, 36, 96}},
        {"one key through two slots",
         {on(60, 0), on(60, 4), off(60, 0)},
         {},
         {60}}, // the key is up, the bit waits for channel 4
        {"one key through two slots, both released",
         {on(60, 0), on(60, 4), off(60, 0), off(60, 4)},
         {},
         {}},
        {"repeated note on one channel stays down", {on(60, 0), on(60, 0)}, {{U, 24}}, {60}},
        {"channel-less note needs a channel-less off", {on(60), off(60, 5)}, {{U, 24}}, {60}},
        {"a channel above 15 counts as slot 16",
         {on(60), on(62, 16), off(60, 16)},
         {{U, 26}},
         {62}},
        {"changing split does not move a sounding note", {on(40), set_split(36), off(40)}, {}, {}},
        {"note off without a note number releases every note",
         {on(40), on(60), on(72), off(-1)},
         {},
         {}},
        {"pedal holds a released note until it goes up",
         {cc(0, 64, 1.0f), on(60), off(60)},
         {{U, 24}},
         {60},
         true},
        {"pedal up releases held notes",
         {cc(0, 64, 1.0f), on(60), on(62), off(60), off(62), cc(0, 64, 0.0f)},
         {},
         {},
         true},
        {"pedal without hold: notes stop, two presses clear the latch",
         {cc(0, 64, 1.0f), on(60), off(60), cc(0, 64, 0.0f), cc(0, 64, 0.5f)},
         {},
         {},
         false,
         36,
         [](const ControllerState& c) {
             EXPECT_EQ(c.sustain, 1) << "0.5 counts as down";
             EXPECT_EQ(c.latch, 0);
         }},
        {"held note struck again is not released by the pedal",
         {cc(0, 64, 1.0f), on(60), off(60), on(60), cc(0, 64, 0.0f)},
         {{U, 24}},
         {60},
         true},
        {"velocity 0 is a note off, pedal hold included",
         {on(60), on(62), cc(0, 64, 1.0f), on(60, -1, 0.0f), cc(0, 64, 0.0f), on(62, -1, 0.0f)},
         {},
         {},
         true},
        {"velocity NaN is a note off", {on(60), on(60, -1, kNaN)}, {}, {}},
        // The pedal may come from another channel than the notes it holds:
        // each held note is released in the slot it was played through.
        {"held notes of other channels are released by the pedal",
         {on(60, 0), on(62, 4), on(64), cc(5, 64, 1.0f), off(60, 0), off(62, 4), off(64),
          cc(5, 64, 0.0f)},
         {},
         {},
         true},
        {"all notes off on one channel releases notes held for other channels",
         {on(60, 0), on(62), cc(0, 64, 1.0f), off(60, 0), off(62), cc(3, 123, 1.0f),
          cc(0, 64, 0.0f)},
         {},
         {},
         true},
        {"all sound off releases held notes of other channels",
         {on(60, 0), cc(0, 64, 1.0f), off(60, 0), cc(9, 120, 1.0f)},
         {},
         {},
         true},
        {"note numbers of 128 or more are ignored, never aliased",
         {on(300), on(128), cc(0, 64, 1.0f), off(200), off(-5, 0), cc(0, 64, 0.0f)},
         {},
         {},
         true},
        {"channel 16 routes by the split points into slot 16",
         {on(60, 16), off(60, 3)},
         {{U, 24}},
         {60}},
        {"controller values clamp; non-finite ones change nothing",
         {cc(0, 11, 0.25f), cc(0, 11, kNaN), cc(0, 1, 2.0f), cc(0, 2, -1.0f), bend(0.0f),
          bend(std::numeric_limits<float>::infinity()), cc(0, 64, kNaN),
          host(HostEventKind::ChannelPressure, -1, 0, 0.5f),
          host(HostEventKind::ChannelPressure, -1, 0, kNaN)},
         {},
         {},
         false,
         36,
         [](const ControllerState& c) {
             // Expression keeps 0.25 through the NaN. Mod wheel 2.0 clamps to 1 and breath -1
             // clamps to 0. A bend of 0.0 gives -1 and the infinite bend is ignored. Aftertouch
             // keeps 0.5 through its NaN.
             EXPECT_EQ(c.expression, 0.25f);
             EXPECT_EQ(c.mod_wheel, 1.0f);
             EXPECT_EQ(c.breath, 0.0f);
             EXPECT_EQ(c.pitch_bend, -1.0f);
             EXPECT_EQ(c.sustain, 0);
             EXPECT_EQ(c.aftertouch, 0.5f);
         }},
        {"pitch bend centre and top",
         {bend(0.5f)},
         {},
         {},
         false,
         36,
         [](const ControllerState& c) { EXPECT_EQ(c.pitch_bend, 0.0f); }},
    };

    // pedal_hold and lower_split are set before any step, because a note's route is fixed at the
    // moment it is played.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rig = std::make_unique<Rig>();
        rig->controller.pedal_hold = c.pedal_hold ? 1 : 0;
        rig->routing.lower_split = c.lower_split;
        for (const Step& step : c.steps) {
            switch (step.type) {
            case Step::Type::Host:
                play_host_event(rig->routing, rig->targets, rig->controller, step.event);
                break;
            case Step::Type::Editor:
                play_editor_note(rig->routing, rig->targets, step.editor_word);
                break;
            case Step::Type::Split:
                rig->routing.split = step.split;
                break;
            }
        }
        // Keys and mask are checked separately, because a key can be up while its bit stays set,
        // for example while the same note still sounds through another slot.
        EXPECT_EQ(rig->keys_down(), c.keys_down);
        EXPECT_EQ(rig->active(), c.active);
        if (c.check) {
            c.check(rig->controller);
        }
    }
}

// In these braces the third and fourth fields are channel and note. Three notes are released while
// CC 64 is down. Lifting the pedal yields a sustain-state step with note 0 first, then one note
// off per held note, ordered by slot and then by note rather than by arrival: (0,5), (2,3),
// (2,70).
TEST(NoteAction, SustainReleaseOrderAndAllNotesOffSteps) {
    ControllerState controller;
    HostEvent pedal{0, HostEventKind::ControlChange, 0, -1, 64, 1.0f};
    controller.handle_event(pedal);
    HostEvent release{0, HostEventKind::NoteOff, 2, 70, 0, 0.0f};
    controller.handle_event(release);
    release.note = 3;
    controller.handle_event(release);
    release.channel = 0;
    release.note = 5;
    controller.handle_event(release);
    pedal.value = 0.0f;
    auto action = controller.handle_event(pedal);

    const std::uint64_t sustain_step = action.next_step();
    EXPECT_EQ(kelvar_dsp::note_event_kind(sustain_step), kelvar_dsp::kSustainState);
    EXPECT_EQ(kelvar_dsp::note_event_note(sustain_step), 0);
    std::vector<std::pair<int, int>> released; // (slot, note)
    for (std::uint64_t step = action.next_step();
         kelvar_dsp::note_event_kind(step) != kelvar_dsp::kNoteStepEnd; step = action.next_step()) {
        EXPECT_EQ(kelvar_dsp::note_event_kind(step), kelvar_dsp::kNoteOff);
        released.emplace_back(dsp::note_step_slot(step), kelvar_dsp::note_event_note(step));
    }
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{0, 5}, {2, 3}, {2, 70}}));
    EXPECT_EQ(kelvar_dsp::note_event_kind(action.next_step()), kelvar_dsp::kNoteStepEnd);

    // CC 123 expands into exactly 128 steps, one for each note from 0 to 127 in ascending order.
    HostEvent all_notes_off{0, HostEventKind::ControlChange, 0, -1, 123, 0.0f};
    auto range = controller.handle_event(all_notes_off);
    int count = 0;
    for (std::uint64_t step = range.next_step();
         kelvar_dsp::note_event_kind(step) != kelvar_dsp::kNoteStepEnd; step = range.next_step()) {
        EXPECT_EQ(kelvar_dsp::note_event_note(step), count);
        EXPECT_EQ(dsp::note_step_slot(step), -1) << "follows the event's own channel";
        ++count;
    }
    EXPECT_EQ(count, 128);
}

// reset clears sustain and latch but keeps the mod wheel at 0.5 and leaves the pedal_hold setting
// as it was.
TEST(ControllerState, ResetKeepsContinuousValues) {
    ControllerState controller;
    controller.pedal_hold = 0;
    controller.handle_event({0, HostEventKind::ControlChange, 0, -1, 1, 0.5f});
    controller.handle_event({0, HostEventKind::ControlChange, 0, -1, 64, 1.0f});
    controller.reset();
    EXPECT_EQ(controller.mod_wheel, 0.5f);
    EXPECT_EQ(controller.sustain, 0);
    EXPECT_EQ(controller.latch, 0);
    EXPECT_EQ(controller.pedal_hold, 0);
}

} // namespace
} // namespace tavlin
