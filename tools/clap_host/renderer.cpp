/*
 * Turns a score into sample-timed events and drives a hosted plug-in through it block by block,
 * with the plug-in writing its stereo output straight into the result's buffers. render_score
 * copies and sorts the score, sizes the output and activates the plug-in. For each block it
 * converts the events that fall inside it with add_event and calls process. After each block it
 * answers a pending main-thread callback and, if the host recorded restart requests, deactivates
 * and reactivates the plug-in. The helpers map score values onto note events, 7-bit and 14-bit
 * MIDI bytes and parameter events.
 */
#include "tools/clap_host/renderer.hpp"

#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/event_lists.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace tools::clap_host {

namespace {

std::uint8_t data_byte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 127.0));
}

// Puts the message kind in the high nibble and a channel clamped to 0..15 in the low one, so the
// score's -1 becomes channel 0; 0xB0 with channel 3 gives 0xB3.
std::uint8_t status(std::uint8_t kind, int channel) {
    return static_cast<std::uint8_t>(kind | (std::clamp(channel, 0, 15) & 0x0F));
}

// Appends one score event to the block's input list at offset time within the block. Notes keep
// the score's channel as is, while controller, bend and pressure go out as raw three-byte MIDI
// messages.
void add_event(InputEventList& list, const ScoreEvent& event, std::uint32_t time) {
    switch (event.kind) {
    case ScoreEvent::Kind::NoteOn:
        list.add(note_event(abi::kEventNoteOn, time, event.key, event.value, event.channel));
        break;
    case ScoreEvent::Kind::NoteOff:
        // Note-offs and chokes always carry velocity 0.
        list.add(note_event(abi::kEventNoteOff, time, event.key, 0.0, event.channel));
        break;
    case ScoreEvent::Kind::Choke:
        list.add(note_event(abi::kEventNoteChoke, time, event.key, 0.0, event.channel));
        break;
    case ScoreEvent::Kind::ControlChange:
        // Only the controller's low 7 bits are kept, so controller 128 would arrive as 0.
        list.add(midi_event(time, status(0xB0, event.channel),
                            static_cast<std::uint8_t>(event.controller & 0x7F),
                            data_byte(event.value)));
        break;
    case ScoreEvent::Kind::PitchBend: {
        // Spreads 0..1 over the 14-bit range and sends the low 7 bits first: 0.5 gives
        // lround(8191.5) = 8192, i.e. LSB 0 and MSB 64; 1.0 gives 16383, both bytes 127.
        const auto bend = static_cast<int>(std::lround(std::clamp(event.value, 0.0, 1.0) * 16383));
        list.add(midi_event(time, status(0xE0, event.channel),
                            static_cast<std::uint8_t>(bend & 0x7F),
                            static_cast<std::uint8_t>((bend >> 7) & 0x7F)));
        break;
    }
    case ScoreEvent::Kind::ChannelPressure:
        // Channel pressure has one data byte; the third byte is sent as 0.
        list.add(midi_event(time, status(0xD0, event.channel), data_byte(event.value), 0));
        break;
    case ScoreEvent::Kind::Param:
        // Parameters are addressed by the number parameter_number derives from the score's text
        // id.
        list.add(param_value_event(time, parameter_number(event.param_id), event.value));
        break;
    }
}

// Rounds a time in seconds to the nearest frame: 0.25 s at 48000 Hz is frame 12000.
std::uint64_t frame_of(double time_s, double sample_rate) {
    return static_cast<std::uint64_t>(std::llround(time_s * sample_rate));
}

} // namespace

// Takes the audio length from the left channel's frame count: 144000 frames at 48000 Hz is 3 s,
// and rendered in 0.5 s that gives 6. A zero wall time yields 0 instead of a division by zero.
double RenderResult::realtime_factor(double sample_rate) const {
    const double audio_seconds = static_cast<double>(left.size()) / sample_rate;
    return wall_seconds > 0.0 ? audio_seconds / wall_seconds : 0.0;
}

abi::Id parameter_number(const std::string& id) {
    return platform::host::host_number(id);
}

RenderResult render_score(HostedPlugin& plugin, TestHost& host,
                          const std::vector<ScoreEvent>& score, const RenderSettings& settings) {
    // The stable sort keeps events that share a time in score order, so a note-off written before
    // a note-on at the same instant still reaches the plug-in first.
    std::vector<ScoreEvent> events = score;
    std::stable_sort(events.begin(), events.end(),
                     [](const ScoreEvent& a, const ScoreEvent& b) { return a.time_s < b.time_s; });
    double last_s = 0.0;
    for (const ScoreEvent& event : events) {
        last_s = std::max(last_s, event.time_s);
    }
    // An explicit duration wins; otherwise a last event at 2.0 s with the default 1.0 s tail gives
    // 3.0 s, or 144000 frames at 48000 Hz.
    const double duration_s = settings.duration_s.value_or(last_s + settings.tail_s);
    const std::uint64_t total = frame_of(duration_s, settings.sample_rate);
    // A block size of 0 is raised to 1 so the loop below always advances.
    const std::uint32_t block = std::max<std::uint32_t>(settings.block_frames, 1);

    RenderResult result;
    result.left.assign(total, 0.0f);
    result.right.assign(total, 0.0f);
    if (!plugin.activate(settings.sample_rate, block) || !plugin.start_processing()) {
        throw std::runtime_error("the plug-in could not be activated");
    }

    InputEventList input;
    OutputEventList output;
    abi::EventTransport transport{};
    transport.header = {sizeof(transport), 0, abi::kCoreEventSpace, abi::kEventTransport, 0};
    transport.flags = abi::kTransportHasTempo | abi::kTransportIsPlaying;
    transport.tempo = settings.tempo_bpm;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;

    std::size_t next = 0;
    const auto started = std::chrono::steady_clock::now();
    // Walks the output in whole blocks with a shorter last one: 144000 frames in blocks of 512
    // give 281 full blocks and one of 128, never more than the maximum given to activate.
    for (std::uint64_t start = 0; start < total; start += block) {
        const auto frames =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(block, total - start));
        input.clear();
        output.clear();
        // Because events are sorted, the scan stops at the first one past this block; events at or
        // after the end of the render are never sent.
        while (next < events.size() &&
               frame_of(events[next].time_s, settings.sample_rate) < start + frames) {
            const std::uint64_t at = frame_of(events[next].time_s, settings.sample_rate);
            // An event exactly on the block's first frame gets offset 0.
            add_event(input, events[next], static_cast<std::uint32_t>(at > start ? at - start : 0));
            ++next;
        }
        // The result vectors keep the size they were given above, so these pointers into them stay
        // valid for the block.
        float* channels[2] = {result.left.data() + start, result.right.data() + start};
        abi::AudioBuffer buffer{channels, nullptr, 2, 0, 0};
        abi::Process process{};
        // steady_time counts frames from the start of the render and keeps counting across
        // restarts.
        process.steady_time = static_cast<std::int64_t>(start);
        process.frames_count = frames;
        process.transport = &transport;
        process.audio_outputs = &buffer;
        process.audio_outputs_count = 1;
        process.in_events = input.list();
        process.out_events = output.list();
        plugin.process(process);

        // What a host does between blocks on its main thread.
        plugin.run_main_thread_callback();
        // exchange(0) consumes every request made so far, so several requests in one block cause
        // one restart, which the next block already sees.
        if (host.restart_requests.exchange(0) > 0) {
            plugin.stop_processing();
            plugin.deactivate();
            if (!plugin.activate(settings.sample_rate, block) || !plugin.start_processing()) {
                throw std::runtime_error("the plug-in could not be restarted");
            }
            ++result.restarts;
        }
    }
    result.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Read before deactivation, so it reflects the plug-in after its last restart.
    result.final_latency = plugin.latency_samples();
    plugin.stop_processing();
    plugin.deactivate();
    return result;
}

} // namespace tools::clap_host
