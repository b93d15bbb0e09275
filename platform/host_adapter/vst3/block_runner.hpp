#pragma once

// Runs one host block through the plug-in. The block is split at every sample
// where a plug-in parameter changes: the value is set, then the part of the
// block from there on is processed with its own events, so each change takes
// effect at its own sample. A block of no samples only sets the values and
// lets the plug-in do its per-block work; its events are not applied.

#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/host_adapter/vst3/block_input.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::host::vst3 {

// The most output channels the plug-in is given: its one bus is stereo at most.
inline constexpr std::uint32_t kMaxOutputChannels = 2;

struct BlockOutput {
    float* const* channels = nullptr; // channel_count non-null pointers
    std::uint32_t channel_count = 0;  // at most kMaxOutputChannels
    std::uint32_t sample_count = 0;
};

// Audio thread; allocates nothing.
void run_block(PluginInterface& plugin, BlockInput& input,
               const std::vector<params::ParamEntry>& entries, const BlockOutput& output,
               std::optional<double> tempo_bpm, std::atomic<std::uint32_t>* latency_cell);

} // namespace platform::host::vst3
