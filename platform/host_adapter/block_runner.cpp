/*
 * Carries out the splitting described in the header. run_block walks the points in offset order:
 * it applies those at the current sample, ends the part at the next point inside the block, takes
 * that part's events, rebases their times and channel pointers to the part's start, and calls
 * process. block_output and usable_tempo clean up the host's buffers and tempo beforehand.
 * silent_channels inspects the result afterwards.
 */
#include "platform/host_adapter/block_runner.hpp"

#include <algorithm>
#include <cmath>

namespace platform::host {
namespace {

// Anything above this is no tempo a host means.
constexpr double kMaxTempoBpm = 1'000'000.0;

void set_value(const std::vector<params::ParamEntry>& entries, const ParameterPoint& point) {
    // Points with an out-of-range index, or entries without a parameter, are skipped silently.
    if (point.entry_index >= entries.size()) {
        return;
    }
    params::Parameter* parameter = entries[point.entry_index].handle.parameter;
    if (parameter == nullptr) {
        return;
    }
    if (point.is_modulation) {
        // The modulation offset is narrowed to float; base values keep the host's double.
        parameter->set_modulation_offset(static_cast<float>(point.normalized));
    } else {
        parameter->set_normalized_value(point.normalized);
    }
}

// The end of the events of the part [start, end) of a block of `length`
// samples, from `first` on: the last part takes every event left.
std::size_t events_until(std::span<const HostEvent> events, std::size_t first, std::uint32_t end,
                         std::uint32_t length) {
    // `end` is either a point's offset below `length` or `length` itself, so this holds only for
    // the last part, which takes late events too; for a zero-length block it is true at once.
    if (end >= length) {
        return events.size();
    }
    std::size_t last = first;
    // Relies on time order: events before `first` belong to earlier parts, and the scan stops at
    // the first event at or after `end`.
    while (last < events.size() && events[last].time < end) {
        ++last;
    }
    return last;
}

} // namespace

BlockOutput block_output(float* const* buffers, std::uint32_t channel_count,
                         std::uint32_t sample_count) {
    BlockOutput output;
    output.sample_count = sample_count;
    if (buffers == nullptr) {
        return output;
    }
    const std::uint32_t wanted = std::min(channel_count, kMaxOutputChannels);
    // Stops at the first null buffer, so the channels after a gap are dropped; this keeps every
    // pointer below channel_count non-null.
    while (output.channel_count < wanted && buffers[output.channel_count] != nullptr) {
        output.channels[output.channel_count] = buffers[output.channel_count];
        ++output.channel_count;
    }
    return output;
}

std::uint64_t silent_channels(const BlockOutput& output) {
    std::uint64_t silent = 0;
    // all_of over no samples is true, which would mark every channel silent.
    if (output.sample_count == 0) {
        return silent;
    }
    for (std::uint32_t c = 0; c < output.channel_count; ++c) {
        const float* samples = output.channels[c];
        if (std::all_of(samples, samples + output.sample_count,
                        [](float sample) { return sample == 0.0f; })) {
            // channel_count is at most kMaxOutputChannels (2), so the shift stays well inside 64
            // bits.
            silent |= std::uint64_t{1} << c;
        }
    }
    return silent;
}

void apply_parameter_points(std::span<const ParameterPoint> points,
                            const std::vector<params::ParamEntry>& entries) {
    for (const ParameterPoint& point : points) {
        set_value(entries, point);
    }
}

std::optional<double> usable_tempo(double tempo_bpm) {
    // NaN and infinity fail isfinite, and 0, negatives and anything above a million BPM are
    // refused too.
    if (!std::isfinite(tempo_bpm) || tempo_bpm <= 0.0 || tempo_bpm > kMaxTempoBpm) {
        return std::nullopt;
    }
    return tempo_bpm;
}

void run_block(PluginInterface& plugin, std::span<HostEvent> events,
               std::span<const ParameterPoint> points,
               const std::vector<params::ParamEntry>& entries, const BlockOutput& output,
               std::optional<double> tempo_bpm, std::atomic<std::uint32_t>* latency_cell) {
    const std::uint32_t length = output.sample_count;
    const std::uint32_t channel_count = std::min(output.channel_count, kMaxOutputChannels);
    const std::optional<double> tempo = tempo_bpm ? usable_tempo(*tempo_bpm) : std::nullopt;
    std::array<float*, kMaxOutputChannels> channels{};

    std::size_t next_point = 0;
    std::size_t next_event = 0;
    std::uint32_t start = 0;
    // A do-while, so that a block of zero samples still reaches process once with its events.
    do {
        // Applies every point at or before `start` in order, so of two points at one sample the
        // later one holds.
        while (next_point < points.size() && points[next_point].offset <= start) {
            set_value(entries, points[next_point]);
            ++next_point;
        }
        // With points at 0, 20, 40 and 64 in a 64-sample block, the parts are [0,20), [20,40) and
        // [40,64); the point at 64 waits for the end.
        const std::uint32_t end = next_point < points.size() && points[next_point].offset < length
                                      ? points[next_point].offset
                                      : length;
        const std::size_t last_event = events_until(events, next_event, end, length);
        for (std::size_t i = next_event; i < last_event; ++i) {
            // Times become relative to the part's start: 63 in a part starting at 40 becomes 23.
            // The min keeps an earlier time at 0 instead of wrapping around.
            events[i].time -= std::min(events[i].time, start);
        }
        for (std::uint32_t c = 0; c < channel_count; ++c) {
            // The plug-in sees each part as a buffer of its own, starting at the part's first
            // sample.
            channels[c] = output.channels[c] + start;
        }
        AudioBlock block{channels.data(), channel_count, end - start};
        BlockContext context;
        context.tempo_bpm = tempo;
        context.events =
            std::span<const HostEvent>(events.data() + next_event, last_event - next_event);
        context.latency_samples = latency_cell;
        plugin.process(block, context);
        next_event = last_event;
        start = end;
    } while (start < length);

    // Points at or past the end of the block hold from here on.
    apply_parameter_points(points.subspan(next_point), entries);
}

} // namespace platform::host
