#pragma once

#include "platform/host_adapter/audio_block.hpp"
#include "platform/host_adapter/block_context.hpp"
#include "platform/host_adapter/editor.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <memory>

namespace platform::host {

enum class ProcessResult : std::uint8_t { KeepAlive };

// What the host adapters call on a plug-in instance. The adapter never runs two of these
// at once; initialize and reset never overlap a process call.
class PluginInterface {
public:
    virtual ~PluginInterface() = default;

    // Main thread, right after creation: the parameters, shared with the adapter.
    virtual std::shared_ptr<params::ParameterSet> parameter_set() = 0;
    // The rate the plug-in runs at when a host asks for `requested` (finite and positive):
    // plug-ins hold rates within what they can be built for. On activation the adapter
    // resets the parameter smoothers for this rate and initializes the plug-in with it, so
    // that every part that depends on the rate runs at the same one.
    virtual float held_sample_rate(float requested) const = 0;
    // Main thread, on activation, after the adapter has reset the parameter smoothers;
    // `sample_rate` is a held rate.
    virtual bool initialize(float sample_rate) = 0;
    // Start of processing and host resets.
    virtual void reset() = 0;
    // Audio thread. Never allocates, locks or blocks.
    virtual ProcessResult process(AudioBlock& block, BlockContext& context) = 0;
    // Main thread, once, right after creation; null when the plug-in has no editor.
    virtual std::shared_ptr<Editor> editor() = 0;
};

} // namespace platform::host
