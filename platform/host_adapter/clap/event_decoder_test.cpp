/*
 * Tests EventDecoder against hand-built host event lists. EventList stores raw event records in a
 * union and exposes them through an InputEvents whose callbacks find the list through ctx. Its
 * missing mask makes get return null for chosen entries. note and midi build well-formed
 * core-space records. The cases cover note keys and channels, each MIDI message kind, the repair
 * of order and out-of-range times, the skipping of broken lists and events, and the capacity
 * limit.
 */
#include "platform/host_adapter/clap/event_decoder.hpp"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace platform::host::clap {
namespace {

// A host event list over events of any type, stored as raw records.
union AnyEvent {
    // The union is as large as its largest record, so every element has room for any event type
    // the tests add.
    abi::EventHeader header;
    abi::EventNote note;
    abi::EventMidi midi;
    abi::EventParamValue param;
    abi::EventParamGesture gesture;
};

struct EventList {
    std::vector<AnyEvent> events;
    std::vector<bool> missing; // get() answers null for these
    // ctx points back at this EventList, so an EventList must not be copied or moved while list is
    // in use.
    abi::InputEvents list{this, &size, &get};

    static std::uint32_t size(const abi::InputEvents* l) {
        return static_cast<std::uint32_t>(static_cast<EventList*>(l->ctx)->events.size());
    }
    static const abi::EventHeader* get(const abi::InputEvents* l, std::uint32_t i) {
        auto* self = static_cast<EventList*>(l->ctx);
        // missing may be shorter than events; indexes past its end count as present.
        if (i < self->missing.size() && self->missing[i]) {
            return nullptr;
        }
        return &self->events[i].header;
    }
    template <typename E>
    void add(const E& e) {
        AnyEvent any{};
        // Copies only sizeof(E) bytes; the rest of the union keeps the zeros from the
        // value-initialisation above.
        std::memcpy(static_cast<void*>(&any), &e, sizeof(E));
        events.push_back(any);
    }
};

abi::EventNote note(std::uint16_t type, std::uint32_t time, int key, int channel,
                    double velocity = 1.0) {
    abi::EventNote e{};
    e.header = {sizeof(e), time, abi::kCoreEventSpace, type, 0};
    e.note_id = -1;
    e.channel = static_cast<std::int16_t>(channel);
    e.key = static_cast<std::int16_t>(key);
    e.velocity = velocity;
    return e;
}

abi::EventMidi midi(std::uint32_t time, std::uint8_t s, std::uint8_t d1, std::uint8_t d2) {
    abi::EventMidi e{};
    e.header = {sizeof(e), time, abi::kCoreEventSpace, abi::kEventMidi, 0};
    e.data[0] = s;
    e.data[1] = d1;
    e.data[2] = d2;
    return e;
}

TEST(EventDecoder, NoteEventsChannelsAndKeys) {
    EventList list;
    // Channel -1 means no channel; the asserts show it comes out without one.
    list.add(note(abi::kEventNoteOn, 0, 60, -1, 0.5));
    list.add(note(abi::kEventNoteOff, 1, -1, 3));
    list.add(note(abi::kEventNoteChoke, 2, 61, 16));
    list.add(note(abi::kEventNoteOn, 3, -5, 0)); // no such key: dropped
    // Key 128, channel 200 and velocity 7 are all out of MIDI range. The asserts show the key
    // passed through, the channel dropped and the velocity held to 1.
    list.add(note(abi::kEventNoteOn, 4, 128, 200, 7.0));
    EventDecoder decoder;
    decoder.decode(&list.list, 64);
    const auto events = decoder.host_events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, HostEventKind::NoteOn);
    EXPECT_FALSE(events[0].has_channel());
    EXPECT_EQ(events[0].note, 60);
    EXPECT_EQ(events[0].value, 0.5f);
    EXPECT_EQ(events[1].kind, HostEventKind::NoteOff);
    EXPECT_EQ(events[1].channel, 3);
    EXPECT_FALSE(events[1].has_note()) << "key -1 addresses every note";
    EXPECT_EQ(events[2].kind, HostEventKind::Choke);
    EXPECT_FALSE(events[2].has_channel()) << "no MIDI channel: as under VST3, none at all";
    EXPECT_EQ(events[3].note, 128) << "out-of-range keys are the receiver's to ignore";
    EXPECT_FALSE(events[3].has_channel());
    EXPECT_EQ(events[3].value, 1.0f) << "velocities are held to 0..1";
}

TEST(EventDecoder, MidiMessages) {
    struct Case {
        std::uint8_t status, d1, d2;
        HostEventKind kind;
        int channel, note, controller;
        float value;
    };
    // Each row gives the status and two data bytes, then the expected kind, channel, note,
    // controller and value. A note of -1 marks messages without a key. The bend rows check both
    // ends and the centre, where msb 0x40 makes 8192, exactly 0.5.
    const Case cases[] = {
        {0x92, 60, 127, HostEventKind::NoteOn, 2, 60, 0, 1.0f},
        {0x90, 60, 0, HostEventKind::NoteOn, 0, 60, 0, 0.0f},
        {0x8F, 61, 64, HostEventKind::NoteOff, 15, 61, 0, 64.0f / 127.0f},
        {0xB1, 64, 127, HostEventKind::ControlChange, 1, -1, 64, 1.0f},
        {0xB0, 123, 0, HostEventKind::ControlChange, 0, -1, 123, 0.0f},
        {0xD4, 127, 0, HostEventKind::ChannelPressure, 4, -1, 0, 1.0f},
        {0xE0, 0, 0, HostEventKind::PitchBend, 0, -1, 0, 0.0f},
        {0xE0, 0x00, 0x40, HostEventKind::PitchBend, 0, -1, 0, 0.5f},
        {0xE0, 0x7F, 0x7F, HostEventKind::PitchBend, 0, -1, 0, 1.0f},
        {0xC5, 7, 0, HostEventKind::ProgramChange, 5, -1, 7, 0.0f},
    };
    for (const Case& c : cases) {
        // Prints the status and first data byte in hex so a failing row can be found.
        SCOPED_TRACE(testing::Message() << std::hex << int{c.status} << " " << int{c.d1});
        EventList list;
        list.add(midi(0, c.status, c.d1, c.d2));
        EventDecoder decoder;
        decoder.decode(&list.list, 16);
        ASSERT_EQ(decoder.host_events().size(), 1u);
        const HostEvent& e = decoder.host_events()[0];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(e.note, c.note);
        EXPECT_EQ(e.controller, c.controller);
        EXPECT_FLOAT_EQ(e.value, c.value);
    }
    EventList ignored;
    ignored.add(midi(0, 0xA0, 60, 10)); // polyphonic pressure
    ignored.add(midi(0, 0xF8, 0, 0));   // clock
    EventDecoder decoder;
    decoder.decode(&ignored.list, 16);
    EXPECT_TRUE(decoder.host_events().empty());
}

TEST(EventDecoder, OrderAndTimesAreRepaired) {
    EventList list;
    // Times 50, 7, 1000, 7 and 63 in a 64-sample block: 1000 is clamped to 63. Sorting must then
    // keep note 2 before note 4 and note 3 before note 5, since each pair shares a time.
    list.add(note(abi::kEventNoteOn, 50, 1, -1));
    list.add(note(abi::kEventNoteOn, 7, 2, -1));
    list.add(note(abi::kEventNoteOn, 1000, 3, -1)); // past the end: last sample
    list.add(note(abi::kEventNoteOn, 7, 4, -1));
    list.add(note(abi::kEventNoteOn, 63, 5, -1));
    EventDecoder decoder;
    decoder.decode(&list.list, 64);
    std::vector<std::pair<std::uint32_t, int>> order;
    for (const HostEvent& e : decoder.host_events()) {
        order.emplace_back(e.time, e.note);
    }
    EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, int>>{
                         {7, 2}, {7, 4}, {50, 1}, {63, 3}, {63, 5}}));

    decoder.decode(&list.list, 0); // a block without samples keeps every event, at 0
    ASSERT_EQ(decoder.host_events().size(), 5u);
    for (const HostEvent& e : decoder.host_events()) {
        EXPECT_EQ(e.time, 0u);
    }
}

TEST(EventDecoder, BrokenListsAndEventsAreSkipped) {
    EventDecoder decoder;
    // A null list and a list with null callbacks both leave the decoder empty.
    decoder.decode(nullptr, 64);
    EXPECT_TRUE(decoder.events().empty());
    abi::InputEvents no_functions{};
    decoder.decode(&no_functions, 64);
    EXPECT_TRUE(decoder.events().empty());

    EventList list;
    auto short_note = note(abi::kEventNoteOn, 0, 60, -1);
    short_note.header.size = sizeof(abi::EventHeader); // too short for its type
    list.add(short_note);
    auto foreign = note(abi::kEventNoteOn, 0, 61, -1);
    foreign.header.space_id = 7;
    list.add(foreign);
    list.add(note(abi::kEventNoteOn, 0, 62, -1));
    list.add(note(abi::kEventNoteOn, 0, 63, -1));
    // get reports the fourth record, note 63, as null.
    list.missing = {false, false, false, true};
    abi::EventParamValue value{};
    value.header = {sizeof(value), 3, abi::kCoreEventSpace, abi::kEventParamValue, 0};
    value.param_id = 99;
    value.value = 0.25;
    list.add(value);
    abi::EventParamGesture gesture{};
    gesture.header = {sizeof(gesture), 2, abi::kCoreEventSpace, abi::kEventParamGestureBegin, 0};
    gesture.param_id = 99;
    list.add(gesture);
    // Of six records, the short note, the foreign-space note and the missing one are dropped. The
    // three left sort to note 62 at 0, the gesture at 2 and the value at 3, and only the note is a
    // host event.
    decoder.decode(&list.list, 64);
    ASSERT_EQ(decoder.host_events().size(), 1u);
    EXPECT_EQ(decoder.host_events()[0].note, 62);
    ASSERT_EQ(decoder.events().size(), 3u);
    EXPECT_EQ(decoder.events()[1].kind, DecodedEvent::Kind::GestureBegin);
    EXPECT_EQ(decoder.events()[2].kind, DecodedEvent::Kind::ParamValue);
    EXPECT_EQ(decoder.events()[2].param_value, 0.25);
}

TEST(EventDecoder, MoreEventsThanCapacityAreDropped) {
    EventList list;
    for (std::size_t i = 0; i < EventDecoder::kCapacity + 10; ++i) {
        // kCapacity + 10 notes with times cycling through 0..511, so the list both overflows and
        // runs out of order; exactly kCapacity are kept, and they are still sorted.
        list.add(note(abi::kEventNoteOn, static_cast<std::uint32_t>(i % 512), 60, -1));
    }
    EventDecoder decoder;
    decoder.decode(&list.list, 512);
    EXPECT_EQ(decoder.host_events().size(), EventDecoder::kCapacity);
    for (std::size_t i = 1; i < decoder.host_events().size(); ++i) {
        EXPECT_LE(decoder.host_events()[i - 1].time, decoder.host_events()[i].time);
    }
}

} // namespace
} // namespace platform::host::clap
