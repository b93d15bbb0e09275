#pragma once

// The plug-in's memory of the MIDI controllers and the sustain pedal. Each host
// note or controller event becomes a NoteAction: a short, lazily produced run
// of note steps that the process call plays through note routing.
//
// Notes that the pedal holds are kept per routing slot (17 slots: MIDI channels
// 0..15 and slot 16 for notes without a channel), so a held note is released in
// the slot it was played through, whichever channel the pedal or the
// all-notes-off message comes from.

#include "kelvar_dsp/note_event.hpp"
#include "platform/host_adapter/host_event.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

inline constexpr int kRoutingSlots = 17;
// The routing slot of notes that came without a channel (and of editor notes).
inline constexpr std::uint8_t kNoChannelSlot = 16;
// A release meant for every routing slot.
inline constexpr std::uint8_t kEverySlot = 255;

// Notes held by the pedal: bit n % 64 of word n / 64 for note n, per slot.
using HeldNotes = std::array<std::array<std::uint64_t, 2>, kRoutingSlots>;

// A note step that names the routing slot it releases carries slot + 1 in its
// byte 2; 0 there means the step follows the routing of the event it came from.
std::uint64_t pack_slot_step(std::uint8_t kind, std::uint8_t note, std::uint8_t slot);
// The slot a step names, or -1 when it follows its event's routing.
int note_step_slot(std::uint64_t step);

class NoteAction {
public:
    NoteAction() = default;

    static NoteAction single(std::uint64_t step);
    static NoteAction release_range(std::uint8_t first, std::uint8_t last);
    static NoteAction choke_range(std::uint8_t first, std::uint8_t last);
    // A step of the pedal state 0, then one release per held note, slot by
    // slot, lowest note first.
    static NoteAction sustain_release(const HeldNotes& held);

    // Releases, in their own slots, of notes a cleared hold had kept; they
    // follow the action's other steps.
    void add_held_releases(const HeldNotes& held, std::uint8_t kind);

    // The next step word; after the last one every call gives kind 255.
    std::uint64_t next_step();

private:
    std::uint64_t single_ = kNoteStepEnd;
    std::uint8_t range_kind_ = kNoteStepEnd;
    std::uint8_t first_ = 0;
    std::uint8_t last_ = 0;
    bool exhausted_ = true;
    std::uint8_t held_kind_ = kNoteOff;
    int held_slot_ = 0;
    HeldNotes held_{};
};

class ControllerState {
public:
    HeldNotes held{};
    float pitch_bend = 0.0f; // -1..1
    float mod_wheel = 0.0f;  // CC 1, 0..1
    float aftertouch = 0.0f; // channel pressure, 0..1
    float breath = 0.0f;     // CC 2, 0..1
    float expression = 1.0f; // CC 11, 0..1
    std::uint8_t sustain = 0;
    std::uint8_t latch = 0; // toggled at every press of the pedal
    // Released notes are held while the pedal is down.
    std::uint8_t pedal_hold = 1;

    // Clears the held notes, the pedal and its latch; the continuous
    // controllers and pedal_hold stay.
    void reset();

    NoteAction handle_event(const platform::host::HostEvent& event);

    // The note-off decision of note off and of note on with velocity 0: hold
    // the notes in `slot` (every slot for kEverySlot) while the pedal holds,
    // else release them.
    NoteAction release_or_hold(std::uint8_t first, std::uint8_t last, std::uint8_t slot);

private:
    NoteAction handle_control_change(std::uint8_t controller, float value);
    NoteAction handle_sustain_pedal(bool down);
    void set_held(std::uint8_t slot, int note, bool on);
};

} // namespace kelvar_dsp::synthesis::tavlin
