#pragma once

#include <cstdint>

namespace platform::host {

enum class HostEventKind : std::uint8_t {
    NoteOn,
    NoteOff,
    Choke,
    ChannelPressure,
    PitchBend,
    ControlChange,
    ProgramChange,
};

// One timed note or MIDI channel event of a block, decoded from either host API.
struct HostEvent {
    // Sample offset within the block.
    std::uint32_t time = 0;
    HostEventKind kind = HostEventKind::NoteOn;
    // MIDI channel 0..15. Note events may come without one (-1); MIDI channel messages
    // always carry one.
    std::int8_t channel = -1;
    // Note number for note events; -1 addresses every note. Not range-checked here:
    // values outside 0..127 are the receiver's to ignore.
    std::int16_t note = -1;
    // Controller number for control changes (0..127), program number for program changes.
    std::uint8_t controller = 0;
    // Velocity or controller value, 0..1; pitch bend 0..1 with 0.5 at rest.
    float value = 0.0f;

    bool has_channel() const { return channel >= 0; }
    bool has_note() const { return note >= 0; }
};

} // namespace platform::host
