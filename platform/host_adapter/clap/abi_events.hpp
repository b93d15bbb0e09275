#pragma once

// Our own declarations of the CLAP process call and its events (version
// 1.2.2): the process record, audio buffers, the event header and the event
// bodies this adapter reads or writes, and the host's event lists.

#include "platform/host_adapter/clap/abi_core.hpp"

#include <cstdint>

namespace platform::host::clap::abi {

// Event space of the core events; events of any other space are not ours.
inline constexpr std::uint16_t kCoreEventSpace = 0;

// Core event types.
inline constexpr std::uint16_t kEventNoteOn = 0;
inline constexpr std::uint16_t kEventNoteOff = 1;
inline constexpr std::uint16_t kEventNoteChoke = 2;
inline constexpr std::uint16_t kEventNoteEnd = 3;
inline constexpr std::uint16_t kEventNoteExpression = 4;
inline constexpr std::uint16_t kEventParamValue = 5;
inline constexpr std::uint16_t kEventParamMod = 6;
inline constexpr std::uint16_t kEventParamGestureBegin = 7;
inline constexpr std::uint16_t kEventParamGestureEnd = 8;
inline constexpr std::uint16_t kEventTransport = 9;
inline constexpr std::uint16_t kEventMidi = 10;

// Event flags.
inline constexpr std::uint32_t kEventIsLive = 1u << 0;
inline constexpr std::uint32_t kEventDontRecord = 1u << 1;

struct EventHeader {
    std::uint32_t size; // size of the whole event, header included
    std::uint32_t time; // sample offset within the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

struct EventNote {
    EventHeader header;
    std::int32_t note_id;    // -1 when unspecified
    std::int16_t port_index; // -1 when unspecified
    std::int16_t channel;    // 0..15, -1 when unspecified
    std::int16_t key;        // 0..127, -1 when unspecified
    double velocity;         // 0..1
};

struct EventMidi {
    EventHeader header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

struct EventParamValue {
    EventHeader header;
    Id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct EventParamMod {
    EventHeader header;
    Id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double amount;
};

struct EventParamGesture {
    EventHeader header;
    Id param_id;
};

// Transport flags.
inline constexpr std::uint32_t kTransportHasTempo = 1u << 0;
inline constexpr std::uint32_t kTransportIsPlaying = 1u << 4;

struct EventTransport {
    EventHeader header;
    std::uint32_t flags;
    std::int64_t song_pos_beats;   // fixed point, 2^31 per beat
    std::int64_t song_pos_seconds; // fixed point, 2^31 per second
    double tempo;                  // beats per minute
    double tempo_inc;
    std::int64_t loop_start_beats;
    std::int64_t loop_end_beats;
    std::int64_t loop_start_seconds;
    std::int64_t loop_end_seconds;
    std::int64_t bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct InputEvents {
    void* ctx;
    std::uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents {
    void* ctx;
    bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};

struct AudioBuffer {
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

struct Process {
    std::int64_t steady_time;
    std::uint32_t frames_count;
    const EventTransport* transport;
    const AudioBuffer* audio_inputs;
    AudioBuffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const InputEvents* in_events;
    const OutputEvents* out_events;
};

} // namespace platform::host::clap::abi
