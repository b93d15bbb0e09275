/*
 * Implements the test host's IEventList. Events live in a vector in insertion order; getEvent
 * reads them back by index, addEvent appends a copy of a raw event, and note_on and note_off build
 * note events.
 */
#include "platform/host_adapter/testing/vst3/host_side/event_list.hpp"

#include <cstring>

namespace platform::host::vst3::host_side {
namespace {

abi::Event blank_event(std::int32_t sample_offset, std::uint16_t type) {
    abi::Event event;
    // Zeroing the whole struct first means every field the helpers do not set reads as zero.
    std::memset(&event, 0, sizeof(event));
    event.sampleOffset = sample_offset;
    event.type = type;
    return event;
}

} // namespace

abi::tresult EventList::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IEventList>{});
}

abi::tresult EventList::getEvent(std::int32_t index, abi::Event* event) {
    // The index is checked against the current count; a null output pointer or an index out of
    // range returns kInvalidArgument and leaves *event untouched.
    if (event == nullptr || index < 0 || index >= getEventCount()) {
        return abi::kInvalidArgument;
    }
    *event = events_[static_cast<std::size_t>(index)];
    return abi::kResultOk;
}

abi::tresult EventList::addEvent(abi::Event* event) {
    if (event == nullptr) {
        return abi::kInvalidArgument;
    }
    events_.push_back(*event);
    return abi::kResultOk;
}

void EventList::note_on(std::int32_t sample_offset, std::int16_t channel, std::int16_t pitch,
                        float velocity) {
    abi::Event event = blank_event(sample_offset, abi::Event::kNoteOnEvent);
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    // A noteId of -1 marks the note as carrying no id, and note_off does the same.
    event.noteOn.noteId = -1;
    events_.push_back(event);
}

void EventList::note_off(std::int32_t sample_offset, std::int16_t channel, std::int16_t pitch) {
    abi::Event event = blank_event(sample_offset, abi::Event::kNoteOffEvent);
    event.noteOff.channel = channel;
    event.noteOff.pitch = pitch;
    event.noteOff.noteId = -1;
    events_.push_back(event);
}

} // namespace platform::host::vst3::host_side
