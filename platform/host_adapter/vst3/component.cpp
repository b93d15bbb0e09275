#include "platform/host_adapter/vst3/component.hpp"

#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace platform::host::vst3 {
namespace {

constexpr char kLogTarget[] = "platform::host::vst3";
// How often a host's run loop lets us tell it of a latency change.
constexpr std::uint64_t kAnnounceIntervalMs = 100;

std::vector<params::ParamEntry> entries_of(const std::shared_ptr<params::ParameterSet>& set) {
    return set ? set->entries() : std::vector<params::ParamEntry>{};
}

bool is_output_bus(abi::MediaType type, abi::BusDirection direction, std::int32_t index) {
    return type == abi::kAudio && direction == abi::kOutput && index == 0;
}

bool is_event_bus(abi::MediaType type, abi::BusDirection direction, std::int32_t index) {
    return type == abi::kEvent && direction == abi::kInput && index == 0;
}

} // namespace

abi::IComponent* create_component(std::unique_ptr<PluginInterface> plugin, std::string version) {
    if (!plugin) {
        return nullptr;
    }
    return new Vst3Component(std::move(plugin), std::move(version));
}

Vst3Component::Vst3Component(std::unique_ptr<PluginInterface> plugin, std::string version)
    : plugin_(std::move(plugin)), parameter_set_(plugin_->parameter_set()),
      version_(std::move(version)), table_(entries_of(parameter_set_)),
      input_(table_.entries().size()),
      midi_values_(std::make_unique<std::atomic<float>[]>(kMidiParameterCount)) {
    for (std::uint32_t i = 0; i < kMidiParameterCount; ++i) {
        midi_values_[i].store(midi_default_normalized(*midi_controller_of(kFirstMidiParameter + i)),
                              std::memory_order_relaxed);
    }
    editor_ = plugin_->editor();
    if (editor_) {
        editor_run_loop_.set_editor(editor_.get());
        editor_->use_run_loop(&editor_run_loop_);
    }
}

Vst3Component::~Vst3Component() {
    if (editor_) {
        editor_->use_run_loop(nullptr);
    }
    editor_run_loop_.set_editor(nullptr);
    release_host_objects();
    // The editor holds handles into the plug-in's shared objects: it goes first.
    editor_.reset();
    plugin_.reset();
}

abi::tresult Vst3Component::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown, ComponentSlots>{},
                        Offer<abi::IPluginBase, ComponentSlots>{},
                        Offer<abi::IComponent, ComponentSlots>{}, Offer<abi::IAudioProcessor>{},
                        Offer<abi::IProcessContextRequirements>{},
                        Offer<abi::IEditController, ControllerSlots>{}, Offer<abi::IMidiMapping>{},
                        Offer<abi::IUnitInfo>{}, Offer<abi::IConnectionPoint>{});
}

void Vst3Component::release_host_objects() {
    timer_.stop();
    // The host's run loops may go with the host's side of the instance. A
    // view still attached has its frame's loop taken back here; one removed
    // gave it back already, so nothing here reaches a frame the host freed.
    if (editor_) {
        editor_->close();
    }
    editor_run_loop_.use_frame_loop(nullptr);
    editor_run_loop_.use_context_loop(nullptr);
    if (handler_ != nullptr) {
        handler_->release();
        handler_ = nullptr;
    }
    if (host_context_ != nullptr) {
        host_context_->release();
        host_context_ = nullptr;
    }
}

void Vst3Component::announce_changes() {
    // A host may answer the restart by calling back into us (deactivate,
    // reactivate, ask the latency): those calls must not announce again.
    if (announcing_ || handler_ == nullptr) {
        return;
    }
    std::int32_t flags = 0;
    if (latency_.take_change()) {
        flags |= abi::IComponentHandler::kLatencyChanged;
    }
    if (values_changed_.exchange(false, std::memory_order_relaxed)) {
        flags |= abi::IComponentHandler::kParamValuesChanged;
    }
    if (flags != 0) {
        announcing_ = true;
        handler_->restartComponent(flags);
        announcing_ = false;
    }
}

// ---- lifecycle ----

abi::tresult Vst3Component::initialize_component(abi::FUnknown* context) {
    if (initialized_) {
        return abi::kResultFalse;
    }
    initialized_ = true;
    if (context != nullptr) {
        context->addRef();
        host_context_ = context;
        timer_.start(host_context_, kAnnounceIntervalMs, [this] { announce_changes(); });
        editor_run_loop_.use_context_loop(RefPtr<abi::IRunLoop>::query(host_context_).get());
    }
    return abi::kResultOk;
}

abi::tresult Vst3Component::terminate_component() {
    if (!initialized_) {
        return abi::kResultFalse;
    }
    active_.store(false, std::memory_order_release);
    release_host_objects();
    initialized_ = false;
    return abi::kResultOk;
}

// A host that treats the controller as a separate object initializes and
// terminates it too: that is the same instance, already set up by the
// component's calls.
abi::tresult Vst3Component::initialize_controller(abi::FUnknown* context) {
    return initialized_ ? abi::kResultOk : initialize_component(context);
}

abi::tresult Vst3Component::terminate_controller() {
    if (handler_ != nullptr) {
        handler_->release();
        handler_ = nullptr;
    }
    return abi::kResultOk;
}

abi::tresult Vst3Component::getControllerClassId(abi::char8* class_id) {
    // The controller is this object; there is no class to create for it.
    if (class_id == nullptr) {
        return abi::kInvalidArgument;
    }
    return abi::kResultFalse;
}

abi::tresult Vst3Component::setIoMode(abi::IoMode /*mode*/) {
    return abi::kNotImplemented;
}

std::int32_t Vst3Component::getBusCount(abi::MediaType type, abi::BusDirection direction) {
    return is_output_bus(type, direction, 0) || is_event_bus(type, direction, 0) ? 1 : 0;
}

abi::tresult Vst3Component::getBusInfo(abi::MediaType type, abi::BusDirection direction,
                                       std::int32_t index, abi::BusInfo* bus) {
    if (bus == nullptr) {
        return abi::kInvalidArgument;
    }
    if (is_output_bus(type, direction, index)) {
        std::memset(bus, 0, sizeof(*bus));
        bus->mediaType = abi::kAudio;
        bus->direction = abi::kOutput;
        bus->channelCount = 2;
        copy_to_utf16("Output", bus->name, abi::kStringSize);
        bus->busType = abi::kMain;
        bus->flags = abi::BusInfo::kDefaultActive;
        return abi::kResultOk;
    }
    if (is_event_bus(type, direction, index)) {
        std::memset(bus, 0, sizeof(*bus));
        bus->mediaType = abi::kEvent;
        bus->direction = abi::kInput;
        bus->channelCount = static_cast<std::int32_t>(kMidiChannelCount);
        copy_to_utf16("MIDI Input", bus->name, abi::kStringSize);
        bus->busType = abi::kMain;
        bus->flags = abi::BusInfo::kDefaultActive;
        return abi::kResultOk;
    }
    return abi::kInvalidArgument;
}

abi::tresult Vst3Component::getRoutingInfo(abi::RoutingInfo* input, abi::RoutingInfo* output) {
    if (input == nullptr || output == nullptr) {
        return abi::kInvalidArgument;
    }
    return abi::kNotImplemented;
}

abi::tresult Vst3Component::activateBus(abi::MediaType type, abi::BusDirection direction,
                                        std::int32_t index, abi::TBool /*state*/) {
    // Both buses are always there; the process call reads whatever buffers come.
    return is_output_bus(type, direction, index) || is_event_bus(type, direction, index)
               ? abi::kResultOk
               : abi::kInvalidArgument;
}

abi::tresult Vst3Component::setActive(abi::TBool state) {
    if (state == 0) {
        active_.store(false, std::memory_order_release);
        return abi::kResultOk;
    }
    if (active_.load(std::memory_order_acquire)) {
        return abi::kResultOk;
    }
    try {
        // setupProcessing took only rates a float holds.
        const float rate = plugin_->held_sample_rate(static_cast<float>(sample_rate_));
        params::reset_smoothers(table_.entries(), rate);
        if (!plugin_->initialize(rate)) {
            log(LogLevel::Error, kLogTarget, "The plug-in refused this sample rate");
            return abi::kResultFalse;
        }
    } catch (const std::bad_alloc&) {
        log(LogLevel::Error, kLogTarget, "Out of memory while activating at this sample rate");
        return abi::kOutOfMemory;
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget, std::string("Activation failed: ") + error.what());
        return abi::kInternalError;
    }
    active_.store(true, std::memory_order_release);
    return abi::kResultOk;
}

// ---- connection point: the two halves are one object, so there is nothing to
// exchange; a host's connection is accepted and never holds a reference. ----

abi::tresult Vst3Component::connect(abi::IConnectionPoint* other) {
    return other != nullptr ? abi::kResultOk : abi::kInvalidArgument;
}

abi::tresult Vst3Component::disconnect(abi::IConnectionPoint* other) {
    return other != nullptr ? abi::kResultOk : abi::kInvalidArgument;
}

abi::tresult Vst3Component::notify(abi::IMessage* message) {
    return message != nullptr ? abi::kResultFalse : abi::kInvalidArgument;
}

} // namespace platform::host::vst3
