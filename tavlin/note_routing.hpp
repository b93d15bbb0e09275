#pragma once

// Note routing: which manual and key a note plays, remembered per routing slot
// (MIDI channels 0..15, slot 16 for notes without a channel) so that the
// matching note off releases the same key, and the editor's active-note mask
// kept up to date. A note reaches the lower or pedal manual by its channel
// when "Lower Channel" or "Pedal Channel" names it, otherwise by the split
// points; everything else plays the upper manual.

#include "kelvar_dsp/shared_note_state.hpp"
#include "kelvar_dsp/synthesis/tavlin/controller_state.hpp"
#include "kelvar_dsp/synthesis/tavlin/key_travel_settings.hpp"
#include "kelvar_dsp/synthesis/tavlin/manual.hpp"
#include "platform/host_adapter/host_event.hpp"

#include <array>
#include <cstdint>

namespace tavlin {

enum class ManualKind : std::uint8_t { Upper = 0, Lower = 1, Pedal = 2, None = 255 };

struct RouteEntry {
    ManualKind manual = ManualKind::None; // None marks a free entry
    std::uint64_t key = 0;
};

// Present when the parameter names a channel 1..16; index = that channel - 1.
struct ChannelRouting {
    std::uint8_t lower_present = 0;
    std::uint8_t lower_index = 0;
    std::uint8_t pedal_present = 0;
    std::uint8_t pedal_index = 0;

    static ChannelRouting from_parameters(int lower_channel, int pedal_channel);
};

// What a routed note plays and marks.
struct RoutingTargets {
    kelvar_dsp::synthesis::tavlin::Manual& upper;
    kelvar_dsp::synthesis::tavlin::Manual& lower;
    kelvar_dsp::synthesis::tavlin::PedalManual& pedal;
    const kelvar_dsp::synthesis::tavlin::KeyTravelSettings& travel;
    kelvar_dsp::SharedNoteState& notes;
};

struct NoteRouting {
    static constexpr int kSlots = kelvar_dsp::synthesis::tavlin::kRoutingSlots;
    static constexpr int kNotes = 128;
    // Lowest and highest notes of the manuals and of the pedal.
    static constexpr int kManualLowestNote = 36;
    static constexpr int kManualHighestNote = 96;
    static constexpr int kPedalLowestNote = 24;
    static constexpr int kPedalHighestNote = 48;

    std::array<std::array<RouteEntry, kNotes>, kSlots> table{};
    int split = 48;       // notes below it may go to the pedal
    int lower_split = 36; // manual notes below it play the lower manual; 36 = off
    ChannelRouting channels{};

    // Routes and plays a note. With by_channel the lower and pedal channels
    // are honoured and the note is recorded in slot min(channel, 16);
    // otherwise only the split points route it and it goes to slot 16.
    void note_on(RoutingTargets& targets, std::uint8_t note, bool by_channel, std::uint8_t channel,
                 float velocity);
    // Releases the note recorded in `slot`, or in every slot when not
    // single_slot; clears the note's active bit once no slot holds it.
    void note_off(RoutingTargets& targets, std::uint8_t note, bool single_slot, std::uint8_t slot);

    // Every entry free; the active-note mask is left alone (activation).
    void clear();
    // Clears the active bit of every recorded note, then every entry (reset).
    void clear_with_mask(kelvar_dsp::SharedNoteState& notes);

    bool is_free(int slot, int note) const;

private:
    RouteEntry choose(std::uint8_t note, bool by_channel, std::uint8_t channel) const;
};

// Plays one host event: the controller turns it into note steps, which are
// routed by the event's channel (or by the slot a held-note release names).
void play_host_event(NoteRouting& routing, RoutingTargets& targets,
                     kelvar_dsp::synthesis::tavlin::ControllerState& controller,
                     const platform::host::HostEvent& event);

// Plays one note the editor queued: a note on routes by the split points into
// slot 16, a note off releases slot 16 only.
void play_editor_note(NoteRouting& routing, RoutingTargets& targets, std::uint64_t word);

} // namespace tavlin
