#pragma once

// The event lists a host hands a plug-in: an input list it fills before a
// process call and an output list that keeps what the plug-in pushes. Storage
// is reserved up front so that a process call never makes the host allocate.

#include "platform/host_adapter/clap/abi_events.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tools::clap_host {

namespace abi = platform::host::clap::abi;

// Room for any event this host sends or keeps.
union AnyEvent {
    abi::EventHeader header;
    abi::EventNote note;
    abi::EventMidi midi;
    abi::EventParamValue param_value;
    abi::EventParamMod param_mod;
    abi::EventParamGesture gesture;
    abi::EventTransport transport;
};

abi::EventNote note_event(std::uint16_t type, std::uint32_t time, int key, double velocity,
                          int channel = -1);
abi::EventMidi midi_event(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                          std::uint8_t data2);
abi::EventParamValue param_value_event(std::uint32_t time, abi::Id id, double value);
// A modulation of the whole parameter (no note, key or channel).
abi::EventParamMod param_mod_event(std::uint32_t time, abi::Id id, double amount);

class InputEventList {
public:
    InputEventList();

    template <typename Event>
    void add(const Event& event) {
        AnyEvent any{};
        static_assert(sizeof(Event) <= sizeof(AnyEvent));
        std::memcpy(static_cast<void*>(&any), &event, sizeof(Event));
        events_.push_back(any);
    }
    void clear() { events_.clear(); }
    std::size_t size() const { return events_.size(); }

    const abi::InputEvents* list() const { return &list_; }

private:
    static std::uint32_t list_size(const abi::InputEvents* list);
    static const abi::EventHeader* list_get(const abi::InputEvents* list, std::uint32_t index);

    std::vector<AnyEvent> events_;
    abi::InputEvents list_{};
};

class OutputEventList {
public:
    explicit OutputEventList(std::size_t capacity = 4096);

    const std::vector<AnyEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    const abi::OutputEvents* list() const { return &list_; }

private:
    static bool list_try_push(const abi::OutputEvents* list, const abi::EventHeader* event);

    std::size_t capacity_;
    std::vector<AnyEvent> events_;
    abi::OutputEvents list_{};
};

} // namespace tools::clap_host
