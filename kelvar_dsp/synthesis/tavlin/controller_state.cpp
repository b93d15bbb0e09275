/*
 * Turns host events into controller values and into NoteActions, which are short sequences of
 * packed note steps. ControllerState keeps a 128-bit mask for each routing slot, holding the notes
 * the sustain pedal keeps sounding. While the pedal holds, a release only sets bits there. A pedal
 * lift, or an all-notes-off or all-sound-off message, hands the masks to the action and empties
 * them. A NoteAction gives its steps through next_step in a fixed order: its single step, then its
 * note range, then the held notes slot by slot, then kNoteStepEnd.
 */
#include "kelvar_dsp/synthesis/tavlin/controller_state.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

using platform::host::HostEvent;
using platform::host::HostEventKind;

constexpr int kNotes = 128;
// Controller numbers as the MIDI standard assigns them.
constexpr std::uint8_t kCcModWheel = 1;
constexpr std::uint8_t kCcBreath = 2;
constexpr std::uint8_t kCcExpression = 11;
constexpr std::uint8_t kCcSustain = 64;
constexpr std::uint8_t kCcAllSoundOff = 120;
constexpr std::uint8_t kCcAllNotesOff = 123;
// The pedal counts as down from half way.
constexpr float kPedalDownThreshold = 0.5f;

std::uint8_t slot_of_channel(int channel) {
    // Channels at or above kNoChannelSlot all share that slot.
    return static_cast<std::uint8_t>(std::min(channel, int{kNoChannelSlot}));
}

// Where a note on of this event is recorded.
std::uint8_t note_on_slot(const HostEvent& event) {
    return event.has_channel() ? slot_of_channel(event.channel) : kNoChannelSlot;
}

// Which slots a release of this event reaches.
std::uint8_t release_slot(const HostEvent& event) {
    // Unlike a note on, a release without a channel reaches every slot, so it finds the note
    // whatever slot held it.
    return event.has_channel() ? slot_of_channel(event.channel) : kEverySlot;
}

bool is_note(int note) {
    return note >= 0 && note < kNotes;
}

} // namespace

std::uint64_t pack_slot_step(std::uint8_t kind, std::uint8_t note, std::uint8_t slot) {
    // The slot is stored plus one in bits 16..23, so a byte of 0 there reads back as -1; for
    // example, slot 2 is stored as 3.
    return pack_note_event(kind, note) | (std::uint64_t{static_cast<std::uint8_t>(slot + 1)} << 16);
}

int note_step_slot(std::uint64_t step) {
    const auto byte = static_cast<int>((step >> 16) & 0xFF);
    return byte - 1;
}

NoteAction NoteAction::single(std::uint64_t step) {
    NoteAction action;
    action.single_ = step;
    return action;
}

NoteAction NoteAction::release_range(std::uint8_t first, std::uint8_t last) {
    NoteAction action;
    action.range_kind_ = kNoteOff;
    action.first_ = first;
    action.last_ = last;
    // The range is inclusive at both ends, and clearing exhausted_ arms it.
    action.exhausted_ = false;
    return action;
}

NoteAction NoteAction::choke_range(std::uint8_t first, std::uint8_t last) {
    NoteAction action = release_range(first, last);
    action.range_kind_ = kNoteChoke;
    return action;
}

NoteAction NoteAction::sustain_release(const HeldNotes& held) {
    // The pedal-up state step comes before any of the releases.
    NoteAction action = single(pack_note_event(kSustainState, 0));
    action.add_held_releases(held, kNoteOff);
    return action;
}

void NoteAction::add_held_releases(const HeldNotes& held, std::uint8_t kind) {
    // next_step clears the bits of held_ as it yields them, so each held note is given once.
    held_ = held;
    held_kind_ = kind;
    held_slot_ = 0;
}

std::uint64_t NoteAction::next_step() {
    // The single step is given once and then replaced by kNoteStepEnd.
    if (note_event_kind(single_) != kNoteStepEnd) {
        const std::uint64_t step = single_;
        single_ = kNoteStepEnd;
        return step;
    }
    if (!exhausted_ && first_ <= last_) {
        const std::uint8_t note = first_;
        // A first_ of 255 cannot step to 256 without wrapping to 0 and restarting the range, so
        // exhausted_ ends it instead; a range of 0..127 simply ends when first_ reaches 128.
        if (first_ == 255) {
            exhausted_ = true;
        } else {
            ++first_;
        }
        return pack_note_event(range_kind_, note);
    }
    // held_slot_ is kept between calls, so each call resumes where the last one stopped. Within a
    // slot, notes come lowest first: held notes 3 and 70 give 3, then 70.
    for (; held_slot_ < kRoutingSlots; ++held_slot_) {
        auto& words = held_[static_cast<std::size_t>(held_slot_)];
        for (int word = 0; word < 2; ++word) {
            if (words[word] != 0) {
                const int bit = std::countr_zero(words[word]);
                words[word] &= words[word] - 1;
                return pack_slot_step(held_kind_, static_cast<std::uint8_t>(word * 64 + bit),
                                      static_cast<std::uint8_t>(held_slot_));
            }
        }
    }
    return kNoteStepEnd;
}

void ControllerState::reset() {
    held = {};
    sustain = 0;
    latch = 0;
}

void ControllerState::set_held(std::uint8_t slot, int note, bool on) {
    // Note numbers outside 0..127 have no place in the mask.
    if (!is_note(note)) {
        return;
    }
    // kEverySlot touches every slot; any other slot past the last one is folded onto the last.
    const int first = slot == kEverySlot ? 0 : slot;
    const int last =
        slot == kEverySlot ? kRoutingSlots - 1 : std::min<int>(slot, kRoutingSlots - 1);
    // Note 70 is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (note % 64);
    for (int s = first; s <= last; ++s) {
        auto& word = held[static_cast<std::size_t>(s)][static_cast<std::size_t>(note / 64)];
        word = on ? (word | bit) : (word & ~bit);
    }
}

NoteAction ControllerState::release_or_hold(std::uint8_t first, std::uint8_t last,
                                            std::uint8_t slot) {
    // With the pedal down and holding, a release only marks the notes as held and returns a
    // default-built action, so they sound on until the pedal lifts.
    if (sustain != 0 && pedal_hold != 0) {
        for (int note = first; note <= last; ++note) {
            set_held(slot, note, true);
        }
        return {};
    }
    return NoteAction::release_range(first, last);
}

NoteAction ControllerState::handle_event(const HostEvent& event) {
    // A note number that no key can have is dropped here, so it never aliases
    // another note when narrowed to a byte.
    const bool addresses_one_note = event.has_note();
    if (addresses_one_note && !is_note(event.note)) {
        return {};
    }
    // An event that names no single note addresses the whole range 0..127.
    const auto note = static_cast<std::uint8_t>(addresses_one_note ? event.note : 0);
    const std::uint8_t last = addresses_one_note ? note : std::uint8_t{127};

    switch (event.kind) {
    case HostEventKind::NoteOn:
        if (!addresses_one_note) {
            return {};
        }
        if (event.value > 0.0f) {
            // A restruck note leaves the hold in its slot, so a later pedal lift does not release
            // it.
            set_held(note_on_slot(event), note, false);
            return NoteAction::single(pack_note_event(kNoteOn, note, event.value));
        }
        // Velocity 0 (or not a number) is a note off, pedal hold included.
        return release_or_hold(note, note, release_slot(event));
    case HostEventKind::NoteOff:
        return release_or_hold(note, last, release_slot(event));
    case HostEventKind::Choke:
        // A choke also drops the notes from the hold, so a pedal lift does not release them a
        // second time.
        for (int n = note; n <= last; ++n) {
            set_held(release_slot(event), n, false);
        }
        return NoteAction::choke_range(note, last);
    case HostEventKind::ChannelPressure:
        if (std::isfinite(event.value)) {
            aftertouch = std::clamp(event.value, 0.0f, 1.0f);
        }
        return {};
    case HostEventKind::PitchBend:
        if (std::isfinite(event.value)) {
            // The host's 0..1 becomes -1..1: 0.5 is no bend, and 0.25 gives -0.5.
            pitch_bend = std::clamp(2.0f * event.value - 1.0f, -1.0f, 1.0f);
        }
        return {};
    case HostEventKind::ControlChange:
        return handle_control_change(event.controller, event.value);
    case HostEventKind::ProgramChange:
        return {};
    }
    return {};
}

NoteAction ControllerState::handle_control_change(std::uint8_t controller, float value) {
    if (!std::isfinite(value)) {
        return {}; // a broken controller value changes nothing
    }
    switch (controller) {
    case kCcModWheel:
        mod_wheel = std::clamp(value, 0.0f, 1.0f);
        return {};
    case kCcBreath:
        breath = std::clamp(value, 0.0f, 1.0f);
        return {};
    case kCcExpression:
        expression = std::clamp(value, 0.0f, 1.0f);
        return {};
    case kCcSustain:
        return handle_sustain_pedal(value >= kPedalDownThreshold);
    case kCcAllSoundOff:
    case kCcAllNotesOff: {
        NoteAction action = controller == kCcAllSoundOff ? NoteAction::choke_range(0, 127)
                                                         : NoteAction::release_range(0, 127);
        // The hold is emptied; the notes it kept are released in their own
        // slots so none is left sounding with nothing to stop it.
        action.add_held_releases(held, controller == kCcAllSoundOff ? kNoteChoke : kNoteOff);
        held = {};
        return action;
    }
    default:
        return {};
    }
}

NoteAction ControllerState::handle_sustain_pedal(bool down) {
    if (sustain != 0) {
        // The pedal was already down, so a repeated down only restates the state and changes no
        // hold.
        if (down) {
            return NoteAction::single(pack_note_event(kSustainState, 1));
        }
        sustain = 0;
        // Lifting the pedal hands the held notes to the action and then empties the masks.
        NoteAction action = NoteAction::sustain_release(held);
        held = {};
        return action;
    }
    if (down) {
        // latch flips only on a press from up, giving 0, 1, 0 over three presses.
        latch = static_cast<std::uint8_t>(1 - latch);
    }
    sustain = down ? 1 : 0;
    return NoteAction::single(pack_note_event(kSustainState, down ? 1 : 0));
}

} // namespace kelvar_dsp::synthesis::tavlin
