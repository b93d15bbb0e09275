/*
 * Builds and updates the widget state trees, matching each state to its widget by position and
 * state type.
 */
#include "platform/gui_toolkit/widget.hpp"

namespace platform::gui {

WidgetState new_widget_state(const WidgetBase& widget) {
    WidgetState state;
    state.type = widget.state_type();
    state.state = widget.new_state();
    state.children = widget.child_states();
    return state;
}

void reconcile_state(WidgetState& state, const WidgetBase& widget) {
    // A matching type keeps the state object and lets the widget reconcile its children. A
    // different type replaces the whole subtree, which runs the old states' destructors.
    if (state.type == widget.state_type()) {
        widget.reconcile(state);
    } else {
        state = new_widget_state(widget);
    }
}

void reconcile_children(std::vector<WidgetState>& states,
                        const std::vector<const WidgetBase*>& children) {
    // Shrinking first destroys the surplus states and ensures the loop below indexes only children
    // that exist.
    if (states.size() > children.size()) {
        states.resize(children.size());
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        reconcile_state(states[i], *children[i]);
    }
    for (std::size_t i = states.size(); i < children.size(); ++i) {
        states.push_back(new_widget_state(*children[i]));
    }
}

} // namespace platform::gui
