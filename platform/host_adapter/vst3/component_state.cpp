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
    return restore_state(state);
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
