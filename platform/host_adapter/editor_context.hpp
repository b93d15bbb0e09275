#pragma once

#include "platform/param_model/param_handle.hpp"

#include <cstdint>

namespace platform::host {

enum class HostApiKind : std::uint8_t { Clap, Vst3, Standalone };

// The editor's only channel to the host for parameter changes. Every change is a gesture:
// begin, any number of sets (normalized 0..1, in double like the host's own values, so a
// value taken from a parameter sets it exactly), end. Main thread only.
class EditorContext {
public:
    virtual ~EditorContext() = default;

    virtual HostApiKind host_api() const = 0;
    virtual void begin_set_parameter(const params::ParamHandle& handle) = 0;
    virtual void set_parameter_normalized(const params::ParamHandle& handle, double normalized) = 0;
    virtual void end_set_parameter(const params::ParamHandle& handle) = 0;
};

} // namespace platform::host
