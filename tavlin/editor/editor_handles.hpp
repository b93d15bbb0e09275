#pragma once

// The shared objects the editor receives from the plug-in when its window
// opens, in this order. The plug-in keeps its own references; a reopened
// editor gets the same objects.

#include "kelvar_dsp/osc_buffer.hpp"
#include "kelvar_dsp/shared_note_state.hpp"
#include "kelvar_dsp/shared_values.hpp"
#include "tavlin/params/organ_params.hpp"

#include <memory>

namespace tavlin::editor {

struct EditorHandles {
    std::shared_ptr<params::OrganParams> params;
    std::shared_ptr<kelvar_dsp::SharedNoteState> note_state;
    std::shared_ptr<kelvar_dsp::OscBuffer> scope;
    std::shared_ptr<kelvar_dsp::SharedValues> rotary_values; // 3 values
    std::shared_ptr<kelvar_dsp::SharedValues> source_values; // 13 values
    std::shared_ptr<kelvar_dsp::SharedValues> offset_values; // 64 values
};

} // namespace tavlin::editor
