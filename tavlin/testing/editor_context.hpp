/*
 * RecordingEditorContext answers each of the three gesture calls by appending one Gesture to its
 * public vector, in call order, so a test can compare the whole sequence using the defaulted
 * equality. The Set call also writes the normalized value straight into the parameter, so a widget
 * that reads that parameter on its next frame already sees the change. Begin and End entries carry
 * 0.0 as their value, and the context reports the standalone host kind.
 */
#pragma once

// For tests: an editor context that records every gesture and, like the VST3
// adapter, sets each value at once.

#include "platform/host_adapter/editor_context.hpp"
#include "platform/param_model/param_handle.hpp"

#include <vector>

namespace tavlin::testing {

class RecordingEditorContext final : public platform::host::EditorContext {
public:
    struct Gesture {
        enum class Kind { Begin, Set, End };
        Kind kind = Kind::Set;
        const platform::params::Parameter* parameter = nullptr;
        double value = 0.0;

        friend bool operator==(const Gesture&, const Gesture&) = default;
    };

    std::vector<Gesture> gestures;

    platform::host::HostApiKind host_api() const override {
        return platform::host::HostApiKind::Standalone;
    }
    void begin_set_parameter(const platform::params::ParamHandle& handle) override {
        gestures.push_back({Gesture::Kind::Begin, handle.parameter, 0.0});
    }
    void set_parameter_normalized(const platform::params::ParamHandle& handle,
                                  double normalized) override {
        gestures.push_back({Gesture::Kind::Set, handle.parameter, normalized});
        handle.parameter->set_normalized_value(normalized);
    }
    void end_set_parameter(const platform::params::ParamHandle& handle) override {
        gestures.push_back({Gesture::Kind::End, handle.parameter, 0.0});
    }
};

} // namespace tavlin::testing
