/*
 * Base for elements that wrap exactly one child. It creates and reconciles a single child state.
 * Painting, visiting, events, cursor and popups are forwarded to the child at state.children[0]
 * and layout.child(0). It defines no measure or arrange. Forwarding relies on the subclass's
 * arrange returning a node whose only child is the child's node, as Pin and PointerArea do through
 * arrange_content.
 */
#pragma once

// The common part of elements that wrap one child (containers, buttons,
// pointer areas, pins): the child's state is the only child state, and every
// operation reaches the child at the first child node.

#include "platform/gui_toolkit/element.hpp"

namespace platform::gui {

template <class M>
class SingleChild : public UiWidget<M> {
public:
    explicit SingleChild(Element<M> content) : content_(std::move(content)) {}

    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        paint_content(state, painter, context, layout, pointer);
    }
    std::vector<WidgetState> child_states() const override {
        std::vector<WidgetState> states;
        states.push_back(new_widget_state(content_.widget()));
        return states;
    }
    void reconcile(WidgetState& state) const override {
        reconcile_children(state.children, {&content_.widget()});
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        content_->visit(state.children[0], layout.child(0), visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        handle_content(state, event, layout, pointer, sink);
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return content_->cursor_shape(state.children[0], layout.child(0), pointer);
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        return content_->popup(state.children[0], layout.child(0));
    }

protected:
    // Lets a subclass override a method and still reach the child the same way, as PointerArea
    // does by passing events on before its own handling.
    void paint_content(const WidgetState& state, Painter& painter, const PaintContext& context,
                       Layout layout, PointerState pointer) const {
        content_->paint(state.children[0], painter, context, layout.child(0), pointer);
    }
    void handle_content(WidgetState& state, const UiEvent& event, Layout layout,
                        PointerState pointer, EventSink<M>& sink) {
        content_->handle_event(state.children[0], event, layout.child(0), pointer, sink);
    }
    LayoutNode arrange_content(WidgetState& state, const LayoutLimits& limits,
                               LayoutContext& context) {
        return content_->arrange(state.children[0], limits, context);
    }

    // The wrapped element; subclasses use it directly, for instance to take the child's measure.
    Element<M> content_;
};

} // namespace platform::gui
