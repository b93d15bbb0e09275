/*
 * Gathers what one process call brings besides audio into arrays sized once, then sorts each by
 * sample offset. collect resets the counts and the overflow marks, decodes note on and note off
 * events of bus 0, then routes each parameter queue to one of two places: a plug-in parameter's
 * points, where its last value is kept and it is marked when the array is full, or a MIDI
 * controller's events plus its cell in midi_values. Each block, collect must run before events,
 * points or for_each_overflowed are read.
 */
#include "platform/host_adapter/vst3/block_input.hpp"

#include "platform/host_adapter/note_events.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::host::vst3 {
namespace {

// A stable sort that never allocates (std::stable_sort may); blocks arrive
// almost always in order already, where this is linear.
template <typename T, typename Key>
void insertion_sort(std::span<T> items, Key key) {
    // Keys 0, 5, 3: at i = 2 the item 3 shifts 5 right and lands at index 1, giving 0, 3, 5. The
    // strict > keeps equal keys in their arrival order.
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = items[i];
        std::size_t j = i;
        while (j > 0 && key(items[j - 1]) > key(item)) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
}

std::uint32_t offset_of(std::int32_t sample_offset) {
    // An offset of -4 becomes 0; 17 stays 17.
    return sample_offset > 0 ? static_cast<std::uint32_t>(sample_offset) : 0u;
}

// NaN has no meaning as a value; anything else is held to 0..1.
bool to_unit_value(double value, double& out) {
    if (std::isnan(value)) {
        return false;
    }
    // 1.3 becomes 1.0 and -0.2 becomes 0.0.
    out = std::clamp(value, 0.0, 1.0);
    return true;
}

} // namespace

// events_ and points_ get their full capacity here, so adding never grows them; last_values_ and
// overflowed_ have one cell per table entry, indexed by entry index.
BlockInput::BlockInput(std::size_t entry_count)
    : events_(kEventCapacity), points_(kPointCapacity), last_values_(entry_count, 0.0),
      overflowed_(entry_count, 0) {}

void BlockInput::collect(abi::IEventList* event_list, abi::IParameterChanges* changes,
                         const HostParameterTable& table, std::atomic<float>* midi_values) {
    // last_values_ is not cleared: it is only read for entries marked in this block, whose value
    // this block wrote.
    event_count_ = 0;
    point_count_ = 0;
    std::fill(overflowed_.begin(), overflowed_.end(), std::uint8_t{0});
    // Note events are stored before controller events, so after the stable sort a note and a
    // controller at the same sample keep that order.
    collect_events(event_list);
    collect_changes(changes, table, midi_values);
    insertion_sort(events(), [](const HostEvent& e) { return e.time; });
    insertion_sort(std::span<ParameterPoint>(points_.data(), point_count_),
                   [](const ParameterPoint& p) { return p.offset; });
}

void BlockInput::add_event(const HostEvent& event) {
    // A block with more events than this is beyond any real host; the rest are dropped.
    if (event_count_ < events_.size()) {
        events_[event_count_++] = event;
    }
}

void BlockInput::collect_events(abi::IEventList* event_list) {
    if (event_list == nullptr) {
        return;
    }
    const std::int32_t count = event_list->getEventCount();
    for (std::int32_t i = 0; i < count; ++i) {
        abi::Event event;
        // Fields that getEvent leaves unwritten read as zero.
        std::memset(&event, 0, sizeof(event));
        if (event_list->getEvent(i, &event) != abi::kResultOk || event.busIndex != 0) {
            continue;
        }
        HostEventKind kind = HostEventKind::NoteOn;
        std::int16_t channel = 0;
        std::int16_t pitch = 0;
        float velocity = 0.0f;
        if (event.type == abi::Event::kNoteOnEvent) {
            channel = event.noteOn.channel;
            pitch = event.noteOn.pitch;
            velocity = event.noteOn.velocity;
        } else if (event.type == abi::Event::kNoteOffEvent) {
            kind = HostEventKind::NoteOff;
            channel = event.noteOff.channel;
            pitch = event.noteOff.pitch;
            velocity = event.noteOff.velocity;
        } else {
            continue; // the organ has no use for the other kinds
        }
        // VST3 has no key that addresses every note.
        if (pitch < 0 || pitch > 127) {
            continue;
        }
        const HostEvent decoded =
            note_host_event(kind, offset_of(event.sampleOffset), channel, pitch, velocity);
        add_event(decoded);
    }
}

void BlockInput::collect_changes(abi::IParameterChanges* changes, const HostParameterTable& table,
                                 std::atomic<float>* midi_values) {
    if (changes == nullptr) {
        return;
    }
    const std::int32_t count = changes->getParameterCount();
    for (std::int32_t i = 0; i < count; ++i) {
        abi::IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) {
            continue;
        }
        const abi::ParamID id = queue->getParameterId();
        const std::optional<std::size_t> entry = table.settable_entry_of(id);
        const std::optional<MidiController> controller = midi_controller_of(id);
        // An id that is both a settable entry and a controller is treated as an entry.
        if (!entry && !controller) {
            continue;
        }
        const std::int32_t point_count = queue->getPointCount();
        for (std::int32_t p = 0; p < point_count; ++p) {
            std::int32_t sample_offset = 0;
            double value = 0.0;
            double normalized = 0.0;
            if (queue->getPoint(p, &sample_offset, &value) != abi::kResultOk ||
                !to_unit_value(value, normalized)) {
                continue;
            }
            if (entry) {
                // Written for every accepted point, stored or not, so it holds the last value in
                // queue order.
                last_values_[*entry] = normalized;
                if (point_count_ < points_.size()) {
                    points_[point_count_++] = ParameterPoint{
                        offset_of(sample_offset), static_cast<std::uint32_t>(*entry), normalized};
                } else {
                    // Once points_ is full, later points are dropped and the entry is marked, so
                    // its last value is still set after the block.
                    overflowed_[*entry] = 1;
                }
            } else {
                const auto controller_value = static_cast<float>(normalized);
                add_event(
                    controller_event(*controller, offset_of(sample_offset), controller_value));
                // Relaxed order stores only the value itself, with no ordering against other
                // memory.
                midi_values[midi_parameter_index(id)].store(controller_value,
                                                            std::memory_order_relaxed);
            }
        }
    }
}

} // namespace platform::host::vst3
