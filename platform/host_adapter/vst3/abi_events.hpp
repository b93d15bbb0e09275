#pragma once

// Note events and the event list of a process call.

#include "platform/host_adapter/vst3/abi_base.hpp"

namespace platform::host::vst3::abi {

struct NoteOnEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float tuning;
    float velocity;
    std::int32_t length;
    std::int32_t noteId;
};

struct NoteOffEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float velocity;
    std::int32_t noteId;
    float tuning;
};

struct Event {
    enum EventFlags : std::uint16_t { kIsLive = 1 << 0 };
    enum EventTypes : std::uint16_t { kNoteOnEvent = 0, kNoteOffEvent = 1 };

    std::int32_t busIndex;
    std::int32_t sampleOffset;
    double ppqPosition;
    std::uint16_t flags;
    std::uint16_t type;
    // The other event kinds share this space; the largest holds a pointer, so
    // the union is 24 bytes aligned to 8.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        alignas(8) std::uint8_t storage[24];
    };
};

class IEventList : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

    virtual std::int32_t getEventCount() = 0;
    virtual tresult getEvent(std::int32_t index, Event* event) = 0;
    virtual tresult addEvent(Event* event) = 0;

protected:
    ~IEventList() = default;
};

} // namespace platform::host::vst3::abi
