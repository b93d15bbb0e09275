#pragma once

// IComponent and IEditController both have initialize, terminate, setState and
// getState, with different meanings: the component's state is the saved
// record, the controller's its own (none here). One object that is both needs
// two implementations of each; these classes route each interface's slots to
// differently named functions, so the object can implement both.

#include "platform/host_adapter/vst3/abi_component.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"

namespace platform::host::vst3 {

class ComponentSlots : public abi::IComponent {
public:
    abi::tresult initialize(abi::FUnknown* context) final { return initialize_component(context); }
    abi::tresult terminate() final { return terminate_component(); }
    abi::tresult setState(abi::IBStream* state) final { return set_component_state(state); }
    abi::tresult getState(abi::IBStream* state) final { return get_component_state(state); }

protected:
    ~ComponentSlots() = default;
    virtual abi::tresult initialize_component(abi::FUnknown* context) = 0;
    virtual abi::tresult terminate_component() = 0;
    virtual abi::tresult set_component_state(abi::IBStream* state) = 0;
    virtual abi::tresult get_component_state(abi::IBStream* state) = 0;
};

class ControllerSlots : public abi::IEditController {
public:
    abi::tresult initialize(abi::FUnknown* context) final { return initialize_controller(context); }
    abi::tresult terminate() final { return terminate_controller(); }
    abi::tresult setState(abi::IBStream* state) final { return set_controller_state(state); }
    abi::tresult getState(abi::IBStream* state) final { return get_controller_state(state); }

protected:
    ~ControllerSlots() = default;
    virtual abi::tresult initialize_controller(abi::FUnknown* context) = 0;
    virtual abi::tresult terminate_controller() = 0;
    virtual abi::tresult set_controller_state(abi::IBStream* state) = 0;
    virtual abi::tresult get_controller_state(abi::IBStream* state) = 0;
};

} // namespace platform::host::vst3
