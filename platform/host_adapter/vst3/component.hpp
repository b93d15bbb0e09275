#pragma once

// One plug-in instance as a VST3 host sees it: a single object that is the
// processor (IComponent, IAudioProcessor, IProcessContextRequirements) and its
// own edit controller (IEditController, IMidiMapping, IUnitInfo), with an
// IConnectionPoint for hosts that connect the two halves.
//
// Threads: the host's main thread makes every call except process (audio
// thread) and setProcessing (either). Parameter values are atomics shared
// with the plug-in; the latency change is told to the host from the main
// thread, on the next main-thread call that may talk to the host or on a run
// loop timer when the host's context offers one.
//
// State: the component's setState changes the values the controller shows
// without the host having told the controller, so the host is asked to read
// them again (restartComponent with the values flag). setComponentState is
// the host telling the controller itself: nothing to announce there.
//
// Editor: createView("editor") gives a view over the plug-in's editor object,
// which lives as long as the instance. The editor's gestures set values at
// once and go to the host as beginEdit, performEdit and endEdit.

#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/host_adapter/vst3/abi_processor.hpp"
#include "platform/host_adapter/vst3/block_input.hpp"
#include "platform/host_adapter/vst3/editor_context.hpp"
#include "platform/host_adapter/vst3/editor_run_loop.hpp"
#include "platform/host_adapter/vst3/host_parameter_table.hpp"
#include "platform/host_adapter/vst3/host_timer.hpp"
#include "platform/host_adapter/vst3/latency_notice.hpp"
#include "platform/host_adapter/vst3/midi_controllers.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"
#include "platform/host_adapter/vst3/split_interfaces.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::host::vst3 {

// Wraps a new plug-in; `version` goes into every saved state. One reference,
// owned by the caller; null when `plugin` is null.
abi::IComponent* create_component(std::unique_ptr<PluginInterface> plugin, std::string version);

class Vst3Component final
    : public RefCountedObject<ComponentSlots, abi::IAudioProcessor, ControllerSlots,
                              abi::IMidiMapping, abi::IUnitInfo, abi::IProcessContextRequirements,
                              abi::IConnectionPoint> {
public:
    Vst3Component(std::unique_ptr<PluginInterface> plugin, std::string version);
    ~Vst3Component() override;

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;

    // IComponent
    abi::tresult getControllerClassId(abi::char8* class_id) override;
    abi::tresult setIoMode(abi::IoMode mode) override;
    std::int32_t getBusCount(abi::MediaType type, abi::BusDirection direction) override;
    abi::tresult getBusInfo(abi::MediaType type, abi::BusDirection direction, std::int32_t index,
                            abi::BusInfo* bus) override;
    abi::tresult getRoutingInfo(abi::RoutingInfo* input, abi::RoutingInfo* output) override;
    abi::tresult activateBus(abi::MediaType type, abi::BusDirection direction, std::int32_t index,
                             abi::TBool state) override;
    abi::tresult setActive(abi::TBool state) override;

    // IAudioProcessor
    abi::tresult setBusArrangements(abi::SpeakerArrangement* inputs, std::int32_t input_count,
                                    abi::SpeakerArrangement* outputs,
                                    std::int32_t output_count) override;
    abi::tresult getBusArrangement(abi::BusDirection direction, std::int32_t index,
                                   abi::SpeakerArrangement* arrangement) override;
    abi::tresult canProcessSampleSize(std::int32_t symbolic_sample_size) override;
    std::uint32_t getLatencySamples() override;
    abi::tresult setupProcessing(abi::ProcessSetup* setup) override;
    abi::tresult setProcessing(abi::TBool state) override;
    abi::tresult process(abi::ProcessData* data) override;
    std::uint32_t getTailSamples() override;

    // IProcessContextRequirements
    std::uint32_t getProcessContextRequirements() override;

    // IEditController
    abi::tresult setComponentState(abi::IBStream* state) override;
    std::int32_t getParameterCount() override;
    abi::tresult getParameterInfo(std::int32_t index, abi::ParameterInfo* info) override;
    abi::tresult getParamStringByValue(abi::ParamID id, abi::ParamValue normalized,
                                       abi::TChar* text) override;
    abi::tresult getParamValueByString(abi::ParamID id, abi::TChar* text,
                                       abi::ParamValue* normalized) override;
    abi::ParamValue normalizedParamToPlain(abi::ParamID id, abi::ParamValue normalized) override;
    abi::ParamValue plainParamToNormalized(abi::ParamID id, abi::ParamValue plain) override;
    abi::ParamValue getParamNormalized(abi::ParamID id) override;
    abi::tresult setParamNormalized(abi::ParamID id, abi::ParamValue normalized) override;
    abi::tresult setComponentHandler(abi::IComponentHandler* handler) override;
    abi::IPlugView* createView(abi::FIDString name) override;

    // IMidiMapping
    abi::tresult getMidiControllerAssignment(std::int32_t bus_index, std::int16_t channel,
                                             abi::CtrlNumber controller, abi::ParamID* id) override;

    // IUnitInfo
    std::int32_t getUnitCount() override;
    abi::tresult getUnitInfo(std::int32_t index, abi::UnitInfo* info) override;
    std::int32_t getProgramListCount() override;
    abi::tresult getProgramListInfo(std::int32_t index, abi::ProgramListInfo* info) override;
    abi::tresult getProgramName(abi::ProgramListID list, std::int32_t program,
                                abi::TChar* name) override;
    abi::tresult getProgramInfo(abi::ProgramListID list, std::int32_t program,
                                const abi::char8* attribute, abi::TChar* value) override;
    abi::tresult hasProgramPitchNames(abi::ProgramListID list, std::int32_t program) override;
    abi::tresult getProgramPitchName(abi::ProgramListID list, std::int32_t program,
                                     std::int16_t pitch, abi::TChar* name) override;
    abi::UnitID getSelectedUnit() override;
    abi::tresult selectUnit(abi::UnitID unit) override;
    abi::tresult getUnitByBus(abi::MediaType type, abi::BusDirection direction,
                              std::int32_t bus_index, std::int32_t channel,
                              abi::UnitID* unit) override;
    abi::tresult setUnitProgramData(std::int32_t list_or_unit, std::int32_t program,
                                    abi::IBStream* data) override;

    // IConnectionPoint
    abi::tresult connect(abi::IConnectionPoint* other) override;
    abi::tresult disconnect(abi::IConnectionPoint* other) override;
    abi::tresult notify(abi::IMessage* message) override;

protected:
    abi::tresult initialize_component(abi::FUnknown* context) override;
    abi::tresult terminate_component() override;
    abi::tresult set_component_state(abi::IBStream* state) override;
    abi::tresult get_component_state(abi::IBStream* state) override;
    abi::tresult initialize_controller(abi::FUnknown* context) override;
    abi::tresult terminate_controller() override;
    abi::tresult set_controller_state(abi::IBStream* state) override;
    abi::tresult get_controller_state(abi::IBStream* state) override;

private:
    // Main thread: tells the host of a latency change the audio thread noted
    // and of values a restored state changed.
    void announce_changes();
    abi::tresult restore_state(abi::IBStream* state);
    void release_host_objects();

    std::unique_ptr<PluginInterface> plugin_;
    std::shared_ptr<params::ParameterSet> parameter_set_;
    std::shared_ptr<Editor> editor_;
    std::string version_;
    HostParameterTable table_;
    BlockInput input_;
    LatencyNotice latency_;
    // The last value of each MIDI controller parameter, for getParamNormalized.
    std::unique_ptr<std::atomic<float>[]> midi_values_;

    bool initialized_ = false;
    std::atomic<bool> active_{false};
    double sample_rate_ = 44100.0;
    std::atomic<std::int32_t> max_block_samples_{0};
    abi::UnitID selected_unit_ = abi::kRootUnitId;

    abi::FUnknown* host_context_ = nullptr;
    abi::IComponentHandler* handler_ = nullptr;
    HostTimer timer_;
    Vst3EditorContext editor_context_{table_, handler_};
    // The editor's run loop; it outlives every view.
    Vst3RunLoop editor_run_loop_;
    bool announcing_ = false;
    // Set by a restored component state while a handler is there to be told.
    std::atomic<bool> values_changed_{false};
};

} // namespace platform::host::vst3
