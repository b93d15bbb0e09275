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
    // Main thread, on activation, after the adapter has reset the parameter smoothers.
    virtual bool initialize(float sample_rate) = 0;
    // Start of processing and host resets.
    virtual void reset() = 0;
    // Audio thread. Never allocates, locks or blocks.
    virtual ProcessResult process(AudioBlock& block, BlockContext& context) = 0;
    // Main thread, once, right after creation; null when the plug-in has no editor.
    virtual std::shared_ptr<Editor> editor() = 0;
};

} // namespace platform::host
