/*
 * Builds the core-space events this host sends, and adapts two vectors of fixed-size AnyEvent
 * slots to the plug-in's input and output callback tables. Each list stores its own address as the
 * table's ctx, so the static callbacks recover the object from the table pointer alone; the object
 * must therefore stay at the address it was built at while the plug-in holds list(). Input events
 * are appended by the host and read back by index, and output events are copied in by the plug-in
 * through try_push.
 */
#include "tools/clap_host/event_lists.hpp"

namespace tools::clap_host {

abi::EventNote note_event(std::uint16_t type, std::uint32_t time, int key, double velocity,
                          int channel) {
    abi::EventNote event{};
    event.header = {sizeof(event), time, abi::kCoreEventSpace, type, 0};
    // A note id of -1 ties the event to no particular voice; the channel is whatever the caller
    // passes, -1 by the header's default.
    event.note_id = -1;
    event.port_index = 0;
    event.channel = static_cast<std::int16_t>(channel);
    event.key = static_cast<std::int16_t>(key);
    event.velocity = velocity;
    return event;
}

abi::EventMidi midi_event(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                          std::uint8_t data2) {
    abi::EventMidi event{};
    event.header = {sizeof(event), time, abi::kCoreEventSpace, abi::kEventMidi, 0};
    event.port_index = 0;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    return event;
}

abi::EventParamValue param_value_event(std::uint32_t time, abi::Id id, double value) {
    abi::EventParamValue event{};
    event.header = {sizeof(event), time, abi::kCoreEventSpace, abi::kEventParamValue, 0};
    event.param_id = id;
    event.note_id = -1;
    // Port, channel, key and note all -1 make the value apply to the parameter as a whole rather
    // than to one voice.
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

abi::EventParamMod param_mod_event(std::uint32_t time, abi::Id id, double amount) {
    abi::EventParamMod event{};
    event.header = {sizeof(event), time, abi::kCoreEventSpace, abi::kEventParamMod, 0};
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.amount = amount;
    return event;
}

InputEventList::InputEventList() {
    // With 1024 slots reserved, add() allocates nothing until the 1025th event, so filling a block
    // before a process call stays free of allocation.
    events_.reserve(1024);
    // The static callbacks get only the table, so the table carries this object as its context.
    list_.ctx = this;
    list_.size = &list_size;
    list_.get = &list_get;
}

std::uint32_t InputEventList::list_size(const abi::InputEvents* list) {
    return static_cast<std::uint32_t>(static_cast<const InputEventList*>(list->ctx)->size());
}

const abi::EventHeader* InputEventList::list_get(const abi::InputEvents* list,
                                                 std::uint32_t index) {
    const auto* self = static_cast<const InputEventList*>(list->ctx);
    // An index past the end yields nullptr rather than a read outside the vector, e.g. index 2 of
    // a two-event list.
    return index < self->events_.size() ? &self->events_[index].header : nullptr;
}

OutputEventList::OutputEventList(std::size_t capacity) : capacity_(capacity) {
    events_.reserve(capacity);
    list_.ctx = this;
    list_.try_push = &list_try_push;
}

bool OutputEventList::list_try_push(const abi::OutputEvents* list, const abi::EventHeader* event) {
    auto* self = static_cast<OutputEventList*>(list->ctx);
    // Refuses a null event, a full list (the 4097th push at the default capacity of 4096), and a
    // size too small for a header or too large for one slot.
    if (event == nullptr || self->events_.size() >= self->capacity_ ||
        event->size < sizeof(abi::EventHeader) || event->size > sizeof(AnyEvent)) {
        return false;
    }
    AnyEvent any{};
    // Only event->size bytes are copied; the rest of the slot keeps the zeros from the
    // value-initialised union.
    std::memcpy(static_cast<void*>(&any), event, event->size);
    self->events_.push_back(any);
    return true;
}

} // namespace tools::clap_host
