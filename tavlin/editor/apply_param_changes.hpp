#pragma once

#include "kelvar_dsp/params/fx/param_change.hpp"
#include "platform/host_adapter/editor_context.hpp"

#include <span>

namespace tavlin::editor {

// Hands a list of changes (a preset load, a paste, a rack reorder, a modulation
// assignment) to the host in list order, each as one begin, set, end gesture.
// An entry whose value is not finite is left out: no host should see a NaN,
// and no parameter move to an end of its range because of one. Main thread.
void apply_param_changes(platform::host::EditorContext& context,
                         std::span<const kelvar_dsp::params::fx::ParamChange> changes);

} // namespace tavlin::editor
