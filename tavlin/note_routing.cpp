/*
 * Sends each played note to the upper manual, the lower manual or the pedals, either by its MIDI
 * channel when that matches a chosen channel, or else by the split points. For every slot and
 * note, a table records which manual and key were pressed, so a note-off releases exactly that
 * key. The same table keeps the shared active-note mask in step. play_host_event feeds host events
 * through the controller's note steps, and play_editor_note feeds the words from the editor's note
 * queue.
 */
#include "tavlin/note_routing.hpp"

#include <algorithm>

namespace tavlin {

namespace {

// Channel parameters 1..16 name a channel; any other value means that manual isn't reached by
// channel.
constexpr int kChannels = 16;

bool in_range(int note, int lowest, int highest) {
    return note >= lowest && note <= highest;
}

// Keys are counted from the lowest note of their manual, so a note at the pedal's lowest note is
// key 0.
RouteEntry pedal_entry(int note) {
    return {ManualKind::Pedal, static_cast<std::uint64_t>(note - NoteRouting::kPedalLowestNote)};
}

RouteEntry manual_entry(ManualKind manual, int note) {
    return {manual, static_cast<std::uint64_t>(note - NoteRouting::kManualLowestNote)};
}

} // namespace

// For example, lower channel 2 is stored as index 1, while 0 or 17 leaves the lower manual with no
// channel.
ChannelRouting ChannelRouting::from_parameters(int lower_channel, int pedal_channel) {
    ChannelRouting routing;
    if (lower_channel >= 1 && lower_channel <= kChannels) {
        routing.lower_present = 1;
        routing.lower_index = static_cast<std::uint8_t>(lower_channel - 1);
    }
    if (pedal_channel >= 1 && pedal_channel <= kChannels) {
        routing.pedal_present = 1;
        routing.pedal_index = static_cast<std::uint8_t>(pedal_channel - 1);
    }
    return routing;
}

// A note on a matched channel that lies outside that manual's range gives no route; it does not
// fall back to the split points. Otherwise, a note below `split` inside the pedal range plays the
// pedals, and one inside the manual range plays the lower manual below `lower_split` and the upper
// manual from there up.
RouteEntry NoteRouting::choose(std::uint8_t note, bool by_channel, std::uint8_t channel) const {
    if (by_channel) {
        // The pedal channel is tested first: it wins when both name one channel.
        if (channels.pedal_present != 0 && channel == channels.pedal_index) {
            return in_range(note, kPedalLowestNote, kPedalHighestNote) ? pedal_entry(note)
                                                                       : RouteEntry{};
        }
        if (channels.lower_present != 0 && channel == channels.lower_index) {
            return in_range(note, kManualLowestNote, kManualHighestNote)
                       ? manual_entry(ManualKind::Lower, note)
                       : RouteEntry{};
        }
    }
    if (note < split && in_range(note, kPedalLowestNote, kPedalHighestNote)) {
        return pedal_entry(note);
    }
    if (in_range(note, kManualLowestNote, kManualHighestNote)) {
        return manual_entry(note < lower_split ? ManualKind::Lower : ManualKind::Upper, note);
    }
    return {};
}

void NoteRouting::note_on(RoutingTargets& targets, std::uint8_t note, bool by_channel,
                          std::uint8_t channel, float velocity) {
    const RouteEntry route = choose(note, by_channel, channel);
    if (route.manual == ManualKind::None) {
        return; // outside every manual this note could reach
    }
    // Each channel has its own slot, up to the last slot, which is shared by higher channels and
    // by notes with no channel.
    const auto slot =
        by_channel ? std::min<std::uint8_t>(channel, kSlots - 1) : std::uint8_t{kSlots - 1};
    // Whatever the slot held for this note is released first, so a repeated
    // note on strikes its key again.
    note_off(targets, note, true, slot);
    // The route is stored before the key is pressed, so a later note_off finds the key even if the
    // split points have moved since.
    table[slot][note] = route;
    const int key = static_cast<int>(route.key);
    switch (route.manual) {
    case ManualKind::Upper:
        targets.upper.press_key(key, velocity, targets.travel);
        break;
    case ManualKind::Lower:
        targets.lower.press_key(key, velocity, targets.travel);
        break;
    case ManualKind::Pedal:
        targets.pedal.press_key(key, velocity, targets.travel);
        break;
    case ManualKind::None:
        break;
    }
    targets.notes.set_active(note);
}

// Notes at kNotes and above are ignored. Releasing resets each entry to no route, so a second
// note-off for the same note releases nothing.
void NoteRouting::note_off(RoutingTargets& targets, std::uint8_t note, bool single_slot,
                           std::uint8_t slot) {
    if (note >= kNotes) {
        return;
    }
    const int first = single_slot ? slot : 0;
    const int last = single_slot ? slot : kSlots - 1;
    // The `s < kSlots` bound also stops a single-slot release aimed at a slot that doesn't exist.
    for (int s = first; s <= last && s < kSlots; ++s) {
        RouteEntry& entry = table[s][note];
        const int key = static_cast<int>(entry.key);
        switch (entry.manual) {
        case ManualKind::Upper:
            targets.upper.release_key(key, targets.travel);
            break;
        case ManualKind::Lower:
            targets.lower.release_key(key, targets.travel);
            break;
        case ManualKind::Pedal:
            targets.pedal.release_key(key, targets.travel);
            break;
        case ManualKind::None:
            break;
        }
        entry = RouteEntry{};
    }
    // The note leaves the active mask only once no slot holds it any more.
    for (int s = 0; s < kSlots; ++s) {
        if (!is_free(s, note)) {
            return;
        }
    }
    targets.notes.clear_active(note);
}

void NoteRouting::clear() {
    for (auto& slot : table) {
        slot.fill(RouteEntry{});
    }
}

// The mask bits are cleared while the table still shows which notes are held; plain clear()
// empties the table but leaves the mask as it was.
void NoteRouting::clear_with_mask(kelvar_dsp::SharedNoteState& notes) {
    for (const auto& slot : table) {
        for (int note = 0; note < kNotes; ++note) {
            if (slot[note].manual != ManualKind::None) {
                notes.clear_active(static_cast<unsigned>(note));
            }
        }
    }
    clear();
}

// Slots or notes out of range count as free.
bool NoteRouting::is_free(int slot, int note) const {
    if (slot < 0 || slot >= kSlots || note < 0 || note >= kNotes) {
        return true;
    }
    return table[slot][note].manual == ManualKind::None;
}

void play_host_event(NoteRouting& routing, RoutingTargets& targets,
                     kelvar_dsp::synthesis::tavlin::ControllerState& controller,
                     const platform::host::HostEvent& event) {
    using kelvar_dsp::note_event_kind;
    using kelvar_dsp::note_event_note;
    kelvar_dsp::synthesis::tavlin::NoteAction action = controller.handle_event(event);
    const bool by_channel = event.has_channel();
    const auto channel = static_cast<std::uint8_t>(by_channel ? event.channel : 0);
    // This is the same slot note_on picks for the event's channel.
    const auto event_slot = std::min<std::uint8_t>(channel, NoteRouting::kSlots - 1);
    for (std::uint64_t step = action.next_step(); note_event_kind(step) != kelvar_dsp::kNoteStepEnd;
         step = action.next_step()) {
        const std::uint8_t note = note_event_note(step);
        switch (note_event_kind(step)) {
        case kelvar_dsp::kNoteOn:
            routing.note_on(targets, note, by_channel, channel,
                            kelvar_dsp::note_event_velocity(step));
            break;
        case kelvar_dsp::kNoteOff:
        case kelvar_dsp::kNoteChoke: {
            // A step that names its own slot is released there. Otherwise, a channel event
            // releases its channel's slot, and an event with no channel releases the note in every
            // slot.
            const int own_slot = kelvar_dsp::synthesis::tavlin::note_step_slot(step);
            if (own_slot >= 0) {
                routing.note_off(targets, note, true, static_cast<std::uint8_t>(own_slot));
            } else {
                routing.note_off(targets, note, by_channel, event_slot);
            }
            break;
        }
        default:
            break; // the pedal state step plays nothing
        }
    }
}

void play_editor_note(NoteRouting& routing, RoutingTargets& targets, std::uint64_t word) {
    const std::uint8_t note = kelvar_dsp::note_event_note(word);
    switch (kelvar_dsp::note_event_kind(word)) {
    case kelvar_dsp::kNoteOn:
        // Editor notes carry no channel, so they are routed by the split points only.
        routing.note_on(targets, note, false, 0, kelvar_dsp::note_event_velocity(word));
        break;
    case kelvar_dsp::kNoteOff:
        // A note-off is released only in kNoChannelSlot.
        routing.note_off(targets, note, true, kelvar_dsp::synthesis::tavlin::kNoChannelSlot);
        break;
    default:
        break;
    }
}

} // namespace tavlin
