/*
 * Decodes a host's per-block event list into time-sorted DecodedEvent records and a matching list
 * of note and MIDI HostEvents. decode resets both counts and walks the list through its size and
 * get callbacks. It hands each core-space event to add, which checks its size, reads it as its
 * concrete type and pushes it. sort_by_time then orders the records, and the host events are
 * copied out in that order. All three buffers are sized to kCapacity in the constructor, so
 * decoding fills them by index without allocating.
 */
#include "platform/host_adapter/clap/event_decoder.hpp"

#include "platform/host_adapter/note_events.hpp"

#include <algorithm>

namespace platform::host::clap {

namespace {

float data_byte_value(std::uint8_t byte) {
    // Masks off the top bit and scales 0..127 to 0..1: 64 gives 64/127, about 0.504, and 127 gives
    // exactly 1.
    return static_cast<float>(byte & 0x7F) / 127.0f;
}

// 14-bit pitch bend to 0..1 with the rest position 8192 at exactly 0.5.
float pitch_bend_value(std::uint8_t lsb, std::uint8_t msb) {
    // Worked: lsb 0x00 and msb 0x40 give 0x40<<7 = 8192, so 0.5; 0x7F and 0x7F give 16383, so 0.5
    // + 0.5*8191/8191 = 1.0; zero gives 0.0. Separate scales below and above the centre let both
    // ends reach 0 and 1 exactly.
    const int value = ((msb & 0x7F) << 7) | (lsb & 0x7F);
    constexpr int kCentre = 8192;
    if (value < kCentre) {
        return 0.5f * static_cast<float>(value) / static_cast<float>(kCentre);
    }
    return 0.5f + 0.5f * static_cast<float>(value - kCentre) / static_cast<float>(kCentre - 1);
}

} // namespace

bool decode_midi(const std::uint8_t data[3], HostEvent& event) {
    const std::uint8_t status = data[0] & 0xF0;
    // The low nibble is the channel 0..15; note is reset to -1 so controller, pressure and bend
    // messages carry no key.
    event.channel = static_cast<std::int8_t>(data[0] & 0x0F);
    event.note = -1;
    switch (status) {
    case 0x80:
        event.kind = HostEventKind::NoteOff;
        event.note = data[1] & 0x7F;
        event.value = data_byte_value(data[2]);
        return true;
    case 0x90: // velocity 0 stays a note on of velocity 0: a note off to the controller
        event.kind = HostEventKind::NoteOn;
        event.note = data[1] & 0x7F;
        event.value = data_byte_value(data[2]);
        return true;
    case 0xB0:
        event.kind = HostEventKind::ControlChange;
        event.controller = data[1] & 0x7F;
        event.value = data_byte_value(data[2]);
        return true;
    // Program change and channel pressure carry one data byte; the third byte is ignored, and
    // value is left as it was.
    case 0xC0:
        event.kind = HostEventKind::ProgramChange;
        event.controller = data[1] & 0x7F;
        return true;
    case 0xD0:
        event.kind = HostEventKind::ChannelPressure;
        event.value = data_byte_value(data[1]);
        return true;
    case 0xE0:
        event.kind = HostEventKind::PitchBend;
        event.value = pitch_bend_value(data[1], data[2]);
        return true;
    default:
        return false;
    }
}

EventDecoder::EventDecoder() {
    decoded_.resize(kCapacity);
    scratch_.resize(kCapacity);
    host_.resize(kCapacity);
}

void EventDecoder::decode(const abi::InputEvents* events, std::uint32_t frames) {
    count_ = 0;
    host_count_ = 0;
    if (events == nullptr || events->size == nullptr || events->get == nullptr) {
        return;
    }
    // The largest valid sample offset; with frames 0 it stays 0 rather than wrapping, so every
    // event lands at time 0.
    const std::uint32_t last_sample = frames > 0 ? frames - 1 : 0;
    const std::uint32_t size = events->size(events);
    // Stops reading once kCapacity records are held; events that add drops don't count toward it.
    for (std::uint32_t i = 0; i < size && count_ < kCapacity; ++i) {
        const abi::EventHeader* header = events->get(events, i);
        if (header != nullptr && header->space_id == abi::kCoreEventSpace) {
            add(*header, last_sample);
        }
    }
    // Sorting first makes host_ follow the same stable time order as decoded_.
    sort_by_time();
    for (std::size_t i = 0; i < count_; ++i) {
        if (decoded_[i].kind == DecodedEvent::Kind::Host) {
            host_[host_count_++] = decoded_[i].host;
        }
    }
}

void EventDecoder::add(const abi::EventHeader& header, std::uint32_t last_sample) {
    DecodedEvent event;
    // An event timed at or past the block's end is applied at its last sample.
    event.time = std::min(header.time, last_sample);
    event.host.time = event.time;
    switch (header.type) {
    case abi::kEventNoteOn:
    case abi::kEventNoteOff:
    case abi::kEventNoteChoke: {
        // Each size check guards the reinterpret_cast that follows: a record shorter than its
        // type's struct would otherwise be read past its end.
        if (header.size < sizeof(abi::EventNote)) {
            return;
        }
        const auto& note = reinterpret_cast<const abi::EventNote&>(header);
        // Key -1 addresses every note; any other negative key is no key at all.
        if (note.key < -1) {
            return;
        }
        const HostEventKind kind = header.type == abi::kEventNoteOn    ? HostEventKind::NoteOn
                                   : header.type == abi::kEventNoteOff ? HostEventKind::NoteOff
                                                                       : HostEventKind::Choke;
        // An out-of-range key, channel or velocity is passed to note_host_event as it is; only
        // keys below -1 are refused here.
        event.host = note_host_event(kind, event.time, note.channel, note.key, note.velocity);
        push(event);
        return;
    }
    case abi::kEventMidi: {
        if (header.size < sizeof(abi::EventMidi)) {
            return;
        }
        const auto& midi = reinterpret_cast<const abi::EventMidi&>(header);
        if (decode_midi(midi.data, event.host)) {
            push(event);
        }
        return;
    }
    case abi::kEventParamValue: {
        if (header.size < sizeof(abi::EventParamValue)) {
            return;
        }
        const auto& value = reinterpret_cast<const abi::EventParamValue&>(header);
        event.kind = DecodedEvent::Kind::ParamValue;
        event.param_id = value.param_id;
        event.param_value = value.value;
        push(event);
        return;
    }
    case abi::kEventParamMod: {
        if (header.size < sizeof(abi::EventParamMod)) {
            return;
        }
        const auto& mod = reinterpret_cast<const abi::EventParamMod&>(header);
        // Parameters are modulatable as a whole, not per note: a host's per-note
        // modulation has nothing to act on.
        if (mod.note_id != -1 || mod.key != -1 || mod.channel != -1) {
            return;
        }
        event.kind = DecodedEvent::Kind::ParamMod;
        event.param_id = mod.param_id;
        event.param_value = mod.amount;
        push(event);
        return;
    }
    case abi::kEventParamGestureBegin:
    case abi::kEventParamGestureEnd: {
        if (header.size < sizeof(abi::EventParamGesture)) {
            return;
        }
        const auto& gesture = reinterpret_cast<const abi::EventParamGesture&>(header);
        event.kind = header.type == abi::kEventParamGestureBegin ? DecodedEvent::Kind::GestureBegin
                                                                 : DecodedEvent::Kind::GestureEnd;
        event.param_id = gesture.param_id;
        push(event);
        return;
    }
    default:
        return; // note end and expressions, transport, sysex: not used
    }
}

// Silently drops anything past kCapacity.
void EventDecoder::push(DecodedEvent event) {
    if (count_ < kCapacity) {
        decoded_[count_++] = event;
    }
}

void EventDecoder::sort_by_time() {
    const auto earlier = [](const DecodedEvent& a, const DecodedEvent& b) {
        return a.time < b.time;
    };
    // A list already in order skips the merge passes entirely.
    if (std::is_sorted(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(count_),
                       earlier)) {
        return;
    }
    // A stable bottom-up merge sort through the scratch buffer: the library's
    // stable sort may allocate, which the audio thread must not.
    DecodedEvent* from = decoded_.data();
    DecodedEvent* to = scratch_.data();
    // Each pass merges neighbouring runs of width into runs of twice that width, alternating
    // between the two buffers; five events take passes of width 1, 2 and 4. On ties std::merge
    // takes from the left run, which keeps events of equal time in host order.
    for (std::size_t width = 1; width < count_; width *= 2) {
        for (std::size_t left = 0; left < count_; left += 2 * width) {
            const std::size_t middle = std::min(left + width, count_);
            const std::size_t right = std::min(left + 2 * width, count_);
            std::merge(from + left, from + middle, from + middle, from + right, to + left, earlier);
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result sits in scratch_ and is copied back. Five events
    // take three passes, so they end up here.
    if (from != decoded_.data()) {
        std::copy(from, from + count_, decoded_.data());
    }
}

} // namespace platform::host::clap
