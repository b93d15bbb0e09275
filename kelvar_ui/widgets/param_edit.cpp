/*
 * Turns one ParamEdit message into calls on the host's editor context. SetOnce becomes a whole
 * begin, set, end sequence, so a single edit reaches the host as a complete gesture.
 */
#include "kelvar_ui/widgets/param_edit.hpp"

namespace kelvar_ui::widgets {

void ParamEdit::apply(platform::host::EditorContext& context, const ParamEdit& edit) {
    switch (edit.tag) {
    case Tag::Begin:
        context.begin_set_parameter(edit.handle);
        break;
    case Tag::Set:
        context.set_parameter_normalized(edit.handle, edit.value);
        break;
    case Tag::End:
        context.end_set_parameter(edit.handle);
        break;
    case Tag::SetOnce:
        context.begin_set_parameter(edit.handle);
        context.set_parameter_normalized(edit.handle, edit.value);
        context.end_set_parameter(edit.handle);
        break;
    }
}

} // namespace kelvar_ui::widgets
