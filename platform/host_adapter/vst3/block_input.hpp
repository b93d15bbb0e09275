#pragma once

// What one process call brings besides audio, gathered into storage sized when
// the instance is made: the block's note and controller events in time order
// (host events and the changes of the MIDI controller parameters merged), and
// the points of the plug-in's parameters in time order, at which the block is
// split so that every change takes effect at its own sample. Values of the
// parameters that are read-only to hosts are left out.

#include "platform/host_adapter/block_runner.hpp"
#include "platform/host_adapter/host_event.hpp"
#include "platform/host_adapter/vst3/abi_events.hpp"
#include "platform/host_adapter/vst3/abi_processor.hpp"
#include "platform/host_adapter/vst3/host_parameter_table.hpp"
#include "platform/host_adapter/vst3/midi_controllers.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::host::vst3 {

class BlockInput {
public:
    static constexpr std::size_t kEventCapacity = 4096;
    static constexpr std::size_t kPointCapacity = 8192;

    explicit BlockInput(std::size_t entry_count);

    // Audio thread. Reads the host's event list and parameter changes of a block
    // of `sample_count` samples; records the last value of every MIDI controller
    // parameter in `midi_values` (kMidiParameterCount cells). Never allocates.
    void collect(abi::IEventList* event_list, abi::IParameterChanges* changes,
                 const HostParameterTable& table, std::atomic<float>* midi_values);

    std::span<HostEvent> events() { return {events_.data(), event_count_}; }
    std::span<const ParameterPoint> points() const { return {points_.data(), point_count_}; }

    // Parameters whose points did not all fit: their last value, to set after
    // the block so that no change is lost.
    template <typename Apply>
    void for_each_overflowed(Apply&& apply) const {
        for (std::size_t i = 0; i < overflowed_.size(); ++i) {
            if (overflowed_[i] != 0) {
                apply(i, last_values_[i]);
            }
        }
    }

private:
    void add_event(const HostEvent& event);
    void collect_events(abi::IEventList* event_list);
    void collect_changes(abi::IParameterChanges* changes, const HostParameterTable& table,
                         std::atomic<float>* midi_values);

    std::vector<HostEvent> events_;
    std::size_t event_count_ = 0;
    std::vector<ParameterPoint> points_;
    std::size_t point_count_ = 0;
    std::vector<double> last_values_;
    std::vector<std::uint8_t> overflowed_;
};

} // namespace platform::host::vst3
