#pragma once

// Turns the host's event list of one process call into one time-ordered list:
// note and MIDI channel events for the plug-in, parameter values and gestures
// for the adapter. Every event is checked before it is read (null pointers,
// foreign event spaces, sizes too small for their type), times at or past the
// block's end are moved to its last sample, and out-of-order lists are put in
// order, keeping the host's order among events of one time.
//
// The storage is sized once; decoding allocates nothing. Events beyond the
// capacity of one block are dropped.

#include "platform/host_adapter/clap/abi_events.hpp"
#include "platform/host_adapter/host_event.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::host::clap {

struct DecodedEvent {
    enum class Kind : std::uint8_t { Host, ParamValue, ParamMod, GestureBegin, GestureEnd };

    Kind kind = Kind::Host;
    std::uint32_t time = 0;
    HostEvent host{};         // Kind::Host
    abi::Id param_id = 0;     // parameter events
    double param_value = 0.0; // Kind::ParamValue; the amount for Kind::ParamMod
};

class EventDecoder {
public:
    static constexpr std::size_t kCapacity = 8192;

    EventDecoder();

    // Decodes the list for a block of `frames` samples (0 is allowed: its
    // events are kept at time 0).
    void decode(const abi::InputEvents* events, std::uint32_t frames);

    std::span<const DecodedEvent> events() const { return {decoded_.data(), count_}; }
    // The note and MIDI events among them, in the same order. They are the
    // caller's to run the block with, which rewrites their times.
    std::span<HostEvent> host_events() { return {host_.data(), host_count_}; }

private:
    void add(const abi::EventHeader& header, std::uint32_t last_sample);
    void push(DecodedEvent event);
    void sort_by_time();

    std::vector<DecodedEvent> decoded_;
    std::vector<DecodedEvent> scratch_;
    std::vector<HostEvent> host_;
    std::size_t count_ = 0;
    std::size_t host_count_ = 0;
};

// One raw MIDI 1.0 channel message as a host event; false for messages the
// organ has no use for (system messages, polyphonic pressure).
bool decode_midi(const std::uint8_t data[3], HostEvent& event);

} // namespace platform::host::clap
