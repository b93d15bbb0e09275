/*
 * Drives one plug-in object the way a host does: the constructor creates the factory's first class
 * and initializes it, start and stop bracket processing, process renders one block into buffers
 * the instance owns, and close tears it down. Component, processor and controller are one object
 * seen through three interfaces, so all three references must go before it can be freed.
 */
#include "tools/vst3_host/plugin_instance.hpp"

#include <stdexcept>

namespace tools::vst3_host {

PluginInstance::PluginInstance(const Vst3Module& module, bool offer_run_loop)
    : host_(RefPtr<host_side::HostApplication>::adopt(
          new host_side::HostApplication(offer_run_loop))),
      handler_(RefPtr<host_side::ComponentHandler>::adopt(new host_side::ComponentHandler)) {
    const RefPtr<abi::IPluginFactory> factory = module.factory();
    abi::PClassInfo info{};
    // Only class index 0 is ever instantiated, whatever else the factory lists.
    if (!factory || factory->getClassInfo(0, &info) != abi::kResultOk) {
        throw std::runtime_error("the module lists no class");
    }
    void* object = nullptr;
    if (factory->createInstance(info.cid, abi::IComponent::iid.tuid(), &object) != abi::kResultOk ||
        object == nullptr) {
        throw std::runtime_error("the factory created no component");
    }
    component_ = RefPtr<abi::IComponent>::adopt(static_cast<abi::IComponent*>(object));
    if (component_->initialize(host_->context()) != abi::kResultOk) {
        throw std::runtime_error("the component did not initialize");
    }
    // Both interfaces are queried on the component itself, so a plug-in whose controller is a
    // separate class fails here.
    processor_ = RefPtr<abi::IAudioProcessor>::query(component_.get());
    controller_ = RefPtr<abi::IEditController>::query(component_.get());
    if (!processor_ || !controller_) {
        throw std::runtime_error("the component is not also processor and controller");
    }
    controller_->setComponentHandler(handler_.get());
}

PluginInstance::~PluginInstance() {
    // close leaves component_ empty, so an instance already closed by hand is not closed a second
    // time.
    if (component_) {
        close();
    }
}

bool PluginInstance::start(double sample_rate, std::int32_t max_block_samples) {
    abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, max_block_samples, sample_rate};
    if (processor_->setupProcessing(&setup) != abi::kResultOk ||
        component_->setActive(1) != abi::kResultOk) {
        return false;
    }
    abi::BusInfo bus{};
    if (component_->getBusInfo(abi::kAudio, abi::kOutput, 0, &bus) != abi::kResultOk ||
        bus.channelCount < 0) {
        return false;
    }
    // One buffer per output channel, each max_block_samples long: a stereo bus started with 512
    // gives two vectors of 512 floats.
    outputs_.assign(static_cast<std::size_t>(bus.channelCount),
                    std::vector<float>(static_cast<std::size_t>(max_block_samples)));
    running_ = processor_->setProcessing(1) == abi::kResultOk;
    return running_;
}

void PluginInstance::stop() {
    if (running_) {
        processor_->setProcessing(0);
        running_ = false;
    }
    // Deactivation runs even when setProcessing never succeeded.
    component_->setActive(0);
}

abi::tresult PluginInstance::process(std::int32_t samples, abi::IEventList* events,
                                     abi::IParameterChanges* changes,
                                     const abi::ProcessContext* context) {
    // The channel pointers are rebuilt on each call; samples must not exceed the max_block_samples
    // passed to start, since that is each buffer's length.
    std::vector<float*> channels;
    for (std::vector<float>& buffer : outputs_) {
        channels.push_back(buffer.data());
    }
    abi::AudioBusBuffers bus{};
    bus.numChannels = static_cast<std::int32_t>(channels.size());
    bus.channelBuffers32 = channels.data();
    // The plug-in gets a pointer to a local copy, so nothing it writes reaches the caller's const
    // context.
    abi::ProcessContext copy = context != nullptr ? *context : abi::ProcessContext{};
    abi::ProcessData data{};
    data.processMode = abi::kRealtime;
    data.symbolicSampleSize = abi::kSample32;
    data.numSamples = samples;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputEvents = events;
    data.inputParameterChanges = changes;
    data.processContext = context != nullptr ? &copy : nullptr;
    const abi::tresult result = processor_->process(&data);
    silence_flags_ = bus.silenceFlags;
    return result;
}

std::uint32_t PluginInstance::close() {
    stop();
    component_->terminate();
    controller_ = {};
    processor_ = {};
    // The extra reference keeps last valid after component_ lets go of its own, and release then
    // reports how many references remain elsewhere.
    abi::IComponent* last = component_.get();
    last->addRef();
    component_ = {};
    return last->release();
}

} // namespace tools::vst3_host
