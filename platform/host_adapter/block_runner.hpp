#pragma once

// Runs one host block through the plug-in, the same way under CLAP and VST3.
// The block is split at every sample where a plug-in parameter changes: the
// value is set, then the part of the block from there on is processed with
// its own events, so each change takes effect at its own sample. Points at or
// past the block's end are set after it. The last part also takes the events
// at or past the block's end, which the plug-in plays at its last sample. A
// block of no samples sets its values and hands the plug-in all its events:
// hosts flush with empty blocks, and a note off or a pedal release in one
// must not be lost.

#include "platform/host_adapter/host_event.hpp"
#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::host {

// The most output channels the plug-in is given: its one bus is stereo at most.
inline constexpr std::uint32_t kMaxOutputChannels = 2;

// One value of one plug-in parameter at a sample offset of the block: its base value, or,
// for host modulation, the normalized offset laid over it.
struct ParameterPoint {
    std::uint32_t offset = 0;
    // Position of the parameter in the parameter set's entries.
    std::uint32_t entry_index = 0;
    // The host's own double, so that a value it read back sets the same plain value.
    double normalized = 0.0;
    bool is_modulation = false;
};

struct BlockOutput {
    std::array<float*, kMaxOutputChannels> channels{};
    std::uint32_t channel_count = 0; // every pointer below it is non-null
    std::uint32_t sample_count = 0;
};

// The output a host's bus offers: its leading channels that have a buffer, at
// most kMaxOutputChannels. `buffers` may be null.
BlockOutput block_output(float* const* buffers, std::uint32_t channel_count,
                         std::uint32_t sample_count);

// Bit c set when output channel c holds nothing but zeros (a block without
// samples has no silent channel: the host's flags stay as they were meant).
std::uint64_t silent_channels(const BlockOutput& output);

// The tempo the plug-in is told: a host's tempo when it is one a host can mean.
std::optional<double> usable_tempo(double tempo_bpm);

// Sets every point's value at once, in order: the points at or past a block's
// end, and a flush, which has no samples. Allocates nothing.
void apply_parameter_points(std::span<const ParameterPoint> points,
                            const std::vector<params::ParamEntry>& entries);

// Audio thread; allocates nothing. `events` are in time order and their times
// are rewritten to each part's start; `points` are in offset order and index
// `entries`.
void run_block(PluginInterface& plugin, std::span<HostEvent> events,
               std::span<const ParameterPoint> points,
               const std::vector<params::ParamEntry>& entries, const BlockOutput& output,
               std::optional<double> tempo_bpm, std::atomic<std::uint32_t>* latency_cell);

} // namespace platform::host
