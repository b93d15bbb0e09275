#pragma once

// What the update of a view's state asks the editor to hand to the host: one
// gesture step of a control, a list of parameter changes (a rack reorder, a
// modulation assignment), or nothing. The state itself never touches a
// parameter; the editor applies the outcome through its editor context.

#include "kelvar_dsp/params/fx/param_change.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"

#include <variant>
#include <vector>

namespace kelvar_ui::widgets {

using kelvar_dsp::params::fx::ParamChange;

struct ParamOutcome {
    std::variant<std::monostate, ParamEdit, std::vector<ParamChange>> value;

    static ParamOutcome nothing() { return {}; }
    static ParamOutcome edit(ParamEdit e) { return {e}; }
    static ParamOutcome changes(std::vector<ParamChange> list) { return {std::move(list)}; }

    bool is_nothing() const { return std::holds_alternative<std::monostate>(value); }
    const ParamEdit* as_edit() const { return std::get_if<ParamEdit>(&value); }
    const std::vector<ParamChange>* as_changes() const {
        return std::get_if<std::vector<ParamChange>>(&value);
    }
};

} // namespace kelvar_ui::widgets
