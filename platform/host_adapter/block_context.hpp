#pragma once

#include "platform/host_adapter/host_event.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::host {

// What the adapter tells the plug-in about one block besides its audio.
struct BlockContext {
    // Transport tempo in BPM when the host gives one.
    std::optional<double> tempo_bpm;
    // The block's note and MIDI events, in time order.
    std::span<const HostEvent> events;
    // The plug-in exchanges its current latency in samples into this cell; the adapter
    // compares it with what the host was last told and announces a change from the main
    // thread.
    std::atomic<std::uint32_t>* latency_samples = nullptr;
};

} // namespace platform::host
