#pragma once

// The gesture message of a parameter-bound control: the only way a control
// changes a host parameter. A plain value, copied freely.

#include "platform/host_adapter/editor_context.hpp"
#include "platform/param_model/param_handle.hpp"

#include <cstdint>

namespace kelvar_ui::widgets {

using platform::params::ParamHandle;

struct ParamEdit {
    enum class Tag : std::uint8_t { Begin = 0, Set = 1, End = 2, SetOnce = 3 };

    Tag tag = Tag::Begin;
    // Normalized 0..1, for Set and SetOnce; a double, so that a value made from a plain
    // value sets exactly that plain value.
    double value = 0.0;
    ParamHandle handle;

    friend bool operator==(const ParamEdit&, const ParamEdit&) = default;

    static ParamEdit begin(ParamHandle h) { return {Tag::Begin, 0.0, h}; }
    static ParamEdit set(ParamHandle h, double normalized) { return {Tag::Set, normalized, h}; }
    static ParamEdit end(ParamHandle h) { return {Tag::End, 0.0, h}; }
    static ParamEdit set_once(ParamHandle h, double normalized) {
        return {Tag::SetOnce, normalized, h};
    }

    // Hands the edit to the host: begin, set, end, or all three for SetOnce.
    static void apply(platform::host::EditorContext& context, const ParamEdit& edit);
};

} // namespace kelvar_ui::widgets
