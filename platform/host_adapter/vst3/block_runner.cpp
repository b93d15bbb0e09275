/*
 * Runs one host block through the plug-in in parts split at parameter point offsets. Each pass
 * sets the points due at the part's start and ends the part at the next later point. The part's
 * events are rebased to its start and its channel pointers are advanced before plugin.process is
 * called. Points and events must already be sorted by offset, as BlockInput::collect leaves them.
 */
#include "platform/host_adapter/vst3/block_runner.hpp"

#include <array>

namespace platform::host::vst3 {
namespace {

void set_value(const std::vector<params::ParamEntry>& entries, std::size_t index,
               float normalized) {
    // An index past the entries or an entry with no parameter is ignored.
    if (index < entries.size() && entries[index].handle.parameter != nullptr) {
        entries[index].handle.parameter->set_normalized_value(normalized);
    }
}

} // namespace

void run_block(PluginInterface& plugin, BlockInput& input,
               const std::vector<params::ParamEntry>& entries, const BlockOutput& output,
               std::optional<double> tempo_bpm, std::atomic<std::uint32_t>* latency_cell) {
    const std::span<const ParameterPoint> points = input.points();
    const std::span<HostEvent> events = input.events();
    const std::uint32_t length = output.sample_count;
    const std::uint32_t channel_count = std::min(output.channel_count, kMaxOutputChannels);
    std::array<float*, kMaxOutputChannels> channels{};

    std::size_t next_point = 0;
    std::size_t next_event = 0;
    std::uint32_t start = 0;
    // A do-while loop, so a block of no samples still makes one process call.
    do {
        // With points at 0, 0 and 64 in a 128-sample block, the first pass sets both points at 0
        // and processes samples 0 to 64; the second pass sets the point at 64 and processes the
        // remaining 64 samples.
        while (next_point < points.size() && points[next_point].offset <= start) {
            set_value(entries, points[next_point].entry_index, points[next_point].normalized);
            ++next_point;
        }
        const std::uint32_t end = next_point < points.size() && points[next_point].offset < length
                                      ? points[next_point].offset
                                      : length;
        // The last part also takes the events at or past the block's end, which
        // the plug-in leaves unapplied; an empty block applies none.
        std::size_t last_event = next_event;
        if (length == 0) {
            last_event = next_event;
        } else if (end == length) {
            last_event = events.size();
        } else {
            while (last_event < events.size() && events[last_event].time < end) {
                ++last_event;
            }
        }
        for (std::size_t i = next_event; i < last_event; ++i) {
            // This rebases the events in BlockInput's own buffer: an event at 70 in a part
            // starting at 64 becomes 6.
            events[i].time -= start;
        }
        for (std::uint32_t c = 0; c < channel_count; ++c) {
            // Each part writes into its own slice of the host's buffers.
            channels[c] = output.channels[c] + start;
        }
        AudioBlock block{channels.data(), channel_count, end - start};
        BlockContext context;
        context.tempo_bpm = tempo_bpm;
        context.events =
            std::span<const HostEvent>(events.data() + next_event, last_event - next_event);
        context.latency_samples = latency_cell;
        plugin.process(block, context);
        next_event = last_event;
        start = end;
    } while (start < length);

    // Points at or past the end of the block hold from here on.
    for (; next_point < points.size(); ++next_point) {
        set_value(entries, points[next_point].entry_index, points[next_point].normalized);
    }
    // The overflowed values are set after all points, so each one overrides that entry's stored
    // points; the double last value narrows to the lambda's float.
    input.for_each_overflowed(
        [&](std::size_t index, float normalized) { set_value(entries, index, normalized); });
}

} // namespace platform::host::vst3
