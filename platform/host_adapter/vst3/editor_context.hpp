#pragma once

// The editor's parameter gestures under VST3: the value is set at once and
// the host is told through the component handler (beginEdit, performEdit,
// endEdit), all on the main thread. Without a handler yet the value is still
// set, and the host reads it back when it asks.

#include "platform/host_adapter/editor_context.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/host_parameter_table.hpp"

namespace platform::host::vst3 {

class Vst3EditorContext final : public EditorContext {
public:
    // `handler` is the component's handler cell, null while the host has
    // given none.
    Vst3EditorContext(const HostParameterTable& table, abi::IComponentHandler* const& handler)
        : table_(table), handler_(handler) {}

    HostApiKind host_api() const override { return HostApiKind::Vst3; }
    void begin_set_parameter(const params::ParamHandle& handle) override;
    void set_parameter_normalized(const params::ParamHandle& handle, double normalized) override;
    void end_set_parameter(const params::ParamHandle& handle) override;

private:
    const HostParameterTable& table_;
    abi::IComponentHandler* const& handler_;
};

} // namespace platform::host::vst3
