// The instance's saved state: the state record, written whole and read to the
// end of the host's stream.

#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_stream.hpp"
#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/ibstream_bytes.hpp"

#include <exception>

namespace platform::host::vst3 {
namespace {

constexpr char kLogTarget[] = "platform::host::vst3";

} // namespace

abi::tresult Vst3Component::get_component_state(abi::IBStream* state) {
    if (state == nullptr) {
        return abi::kInvalidArgument;
    }
    announce_changes();
    if (!parameter_set_) {
        return abi::kInternalError;
    }
    try {
        IBStreamSink sink(*state);
        return save_vst3_state(*parameter_set_, version_, sink) ? abi::kResultOk
                                                                : abi::kResultFalse;
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget, std::string("Saving the state failed: ") + error.what());
        return abi::kInternalError;
    }
}

abi::tresult Vst3Component::set_component_state(abi::IBStream* state) {
    const abi::tresult result = restore_state(state);
    // The host set the component's state, not the controller's; the values the
    // controller shows changed behind its back. A host that sets its handler
    // later reads every value then; a failed restore changed nothing.
    if (result == abi::kResultOk && handler_ != nullptr) {
        values_changed_.store(true, std::memory_order_relaxed);
        announce_changes();
    }
    return result;
}

abi::tresult Vst3Component::restore_state(abi::IBStream* state) {
    if (state == nullptr) {
        return abi::kInvalidArgument;
    }
    if (!parameter_set_) {
        return abi::kInternalError;
    }
    try {
        IBStreamSource source(*state);
        const bool loaded = load_vst3_state(*parameter_set_, source);
        if (editor_) {
            editor_->notify_parameters_changed();
        }
        return loaded ? abi::kResultOk : abi::kResultFalse;
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget,
            std::string("Restoring the state failed: ") + error.what());
        return abi::kInternalError;
    }
}

} // namespace platform::host::vst3
