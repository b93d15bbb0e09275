#pragma once

// An editor context for tests of editor state: it reports the kind of host
// it is told and records each gesture (begin, set, end) in order.

#include "platform/host_adapter/editor_context.hpp"

#include <vector>

namespace kelvar_ui::testing {

class StubEditorContext final : public platform::host::EditorContext {
public:
    struct Call {
        char kind = 's'; // 'b' begin, 's' set, 'e' end
        const platform::params::Parameter* parameter = nullptr;
        double value = 0.0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit StubEditorContext(platform::host::HostApiKind kind = platform::host::HostApiKind::Clap)
        : kind_(kind) {}

    platform::host::HostApiKind host_api() const override { return kind_; }
    void begin_set_parameter(const platform::params::ParamHandle& h) override {
        calls.push_back({'b', h.parameter, 0.0});
    }
    void set_parameter_normalized(const platform::params::ParamHandle& h, double v) override {
        calls.push_back({'s', h.parameter, v});
    }
    void end_set_parameter(const platform::params::ParamHandle& h) override {
        calls.push_back({'e', h.parameter, 0.0});
    }

    std::vector<Call> calls;

private:
    platform::host::HostApiKind kind_;
};

} // namespace kelvar_ui::testing
