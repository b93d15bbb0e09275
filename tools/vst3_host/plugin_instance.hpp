#pragma once

// One instance of a module's class driven as a host drives it: created from
// the factory, initialized with the test host's context, its controller taken
// from the same object, processed in blocks with notes, controller and
// parameter changes, and closed again.

#include "platform/host_adapter/testing/vst3/host_side/event_list.hpp"
#include "platform/host_adapter/testing/vst3/host_side/host_application.hpp"
#include "platform/host_adapter/testing/vst3/host_side/parameter_changes.hpp"
#include "platform/host_adapter/vst3/abi_component.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/abi_events.hpp"
#include "platform/host_adapter/vst3/abi_processor.hpp"
#include "tools/vst3_host/vst3_module.hpp"

#include <cstdint>
#include <vector>

namespace tools::vst3_host {

namespace host_side = platform::host::vst3::host_side;

class PluginInstance {
public:
    // Creates and initializes the module's first class; throws std::runtime_error.
    explicit PluginInstance(const Vst3Module& module, bool offer_run_loop = false);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    abi::IComponent* component() const { return component_.get(); }
    abi::IAudioProcessor* processor() const { return processor_.get(); }
    abi::IEditController* controller() const { return controller_.get(); }
    host_side::HostApplication& host() const { return *host_.get(); }
    host_side::ComponentHandler& handler() const { return *handler_.get(); }

    // setupProcessing, setActive(true), setProcessing(true); false when one fails.
    bool start(double sample_rate, std::int32_t max_block_samples);
    // setProcessing(false), setActive(false).
    void stop();

    // One block into the instance's own output buffers (as many channels as the
    // output bus has).
    abi::tresult process(std::int32_t samples, abi::IEventList* events = nullptr,
                         abi::IParameterChanges* changes = nullptr,
                         const abi::ProcessContext* context = nullptr);
    std::size_t channel_count() const { return outputs_.size(); }
    const std::vector<float>& output(std::size_t channel) const { return outputs_.at(channel); }
    std::uint64_t silence_flags() const { return silence_flags_; }

    // Deactivates and terminates, drops every reference and returns what the last
    // release reported: 0 when the instance is gone.
    std::uint32_t close();

private:
    RefPtr<host_side::HostApplication> host_;
    RefPtr<host_side::ComponentHandler> handler_;
    RefPtr<abi::IComponent> component_;
    RefPtr<abi::IAudioProcessor> processor_;
    RefPtr<abi::IEditController> controller_;
    std::vector<std::vector<float>> outputs_;
    std::uint64_t silence_flags_ = 0;
    bool running_ = false;
};

} // namespace tools::vst3_host
