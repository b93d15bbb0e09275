/*
 * Passes each change in the list to the host context as its own begin, set and end sequence,
 * skipping any entry that has an invalid handle or a value that is not finite.
 */
#include "tavlin/editor/apply_param_changes.hpp"

#include <cmath>

namespace tavlin::editor {

void apply_param_changes(platform::host::EditorContext& context,
                         std::span<const kelvar_dsp::params::fx::ParamChange> changes) {
    for (const auto& change : changes) {
        // Skipped before begin, so a rejected entry opens no gesture at all.
        if (!change.handle.valid() || !std::isfinite(change.value)) {
            continue;
        }
        context.begin_set_parameter(change.handle);
        context.set_parameter_normalized(change.handle, change.value);
        context.end_set_parameter(change.handle);
    }
}

} // namespace tavlin::editor
