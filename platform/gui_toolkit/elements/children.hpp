/*
 * Shared helpers for elements with a vector of children, each child paired by index with
 * state.children and layout.child. Painting, cursor, visits and events loop over the children in
 * order, passing each its own state and layout. Popups from the children are gathered and, when
 * there are several, grouped into a PopupGroup, which paints them in order and delivers events
 * from the last to the first.
 */
#pragma once

// What every element with several children does the same way: hand each
// child its state and layout for painting, events, cursor, visits and popups.

#include "platform/gui_toolkit/element.hpp"

#include <vector>

namespace platform::gui {

// Several popups at once, drawn in order; events reach the topmost first.
template <class M>
class PopupGroup final : public PopupWidget<M> {
public:
    explicit PopupGroup(std::vector<Popup<M>> popups) : popups_(std::move(popups)) {}

    // Each popup is arranged against the whole window. The group's node takes the window's size,
    // so layout.child(i) finds popup i.
    LayoutNode arrange(LayoutContext& context, Size window) override {
        std::vector<LayoutNode> nodes;
        for (auto& p : popups_) {
            nodes.push_back(p->arrange(context, window));
        }
        return LayoutNode::with_children(window, std::move(nodes));
    }
    void paint(Painter& painter, const PaintContext& context, Layout layout,
               PointerState pointer) const override {
        for (std::size_t i = 0; i < popups_.size(); ++i) {
            popups_[i]->paint(painter, context, layout.child(i), pointer);
        }
    }
    void handle_event(const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        // Walks backwards so the last painted, topmost popup sees an event first. Every popup
        // still receives it, since nothing here stops on capture.
        for (std::size_t i = popups_.size(); i-- > 0;) {
            popups_[i]->handle_event(event, layout.child(i), pointer, sink);
        }
    }
    CursorShape cursor_shape(Layout layout, PointerState pointer) const override {
        CursorShape shape = CursorShape::None;
        for (std::size_t i = 0; i < popups_.size(); ++i) {
            shape = combine(shape, popups_[i]->cursor_shape(layout.child(i), pointer));
        }
        return shape;
    }
    // True when the pointer is over any one of the popups.
    bool is_over(Layout layout, PointerState pointer) const override {
        for (std::size_t i = 0; i < popups_.size(); ++i) {
            if (popups_[i]->is_over(layout.child(i), pointer)) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Popup<M>> popups_;
};

template <class M>
std::vector<const WidgetBase*> widgets_of(const std::vector<Element<M>>& children) {
    std::vector<const WidgetBase*> widgets;
    widgets.reserve(children.size());
    for (const Element<M>& child : children) {
        widgets.push_back(&child.widget());
    }
    return widgets;
}

template <class M>
std::vector<WidgetState> new_child_states(const std::vector<Element<M>>& children) {
    std::vector<WidgetState> states;
    states.reserve(children.size());
    for (const Element<M>& child : children) {
        states.push_back(new_widget_state(child.widget()));
    }
    return states;
}

// Children whose bounds miss the viewport are skipped.
template <class M>
void paint_children(const std::vector<Element<M>>& children, const WidgetState& state,
                    Painter& painter, const PaintContext& context, Layout layout,
                    PointerState pointer) {
    // A child whose bounds miss the viewport is neither painted nor recursed into.
    for (std::size_t i = 0; i < children.size(); ++i) {
        Layout child = layout.child(i);
        if (child.bounds().intersects(context.viewport)) {
            children[i]->paint(state.children[i], painter, context, child, pointer);
        }
    }
}

// Every child sees every event; a capture by one does not stop the others.
template <class M>
void handle_children(std::vector<Element<M>>& children, WidgetState& state, const UiEvent& event,
                     Layout layout, PointerState pointer, EventSink<M>& sink) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->handle_event(state.children[i], event, layout.child(i), pointer, sink);
    }
}

template <class M>
CursorShape children_cursor(const std::vector<Element<M>>& children, const WidgetState& state,
                            Layout layout, PointerState pointer) {
    // Starts from None and folds in each child's shape with combine, in child order.
    CursorShape shape = CursorShape::None;
    for (std::size_t i = 0; i < children.size(); ++i) {
        shape =
            combine(shape, children[i]->cursor_shape(state.children[i], layout.child(i), pointer));
    }
    return shape;
}

template <class M>
void visit_children(std::vector<Element<M>>& children, WidgetState& state, Layout layout,
                    WidgetVisitor& visitor) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->visit(state.children[i], layout.child(i), visitor);
    }
}

template <class M>
Popup<M> children_popup(std::vector<Element<M>>& children, WidgetState& state, Layout layout) {
    // No popups gives nullptr and a single popup is returned unwrapped. Several are grouped in
    // child order, so a later child's popup is on top and sees events first.
    std::vector<Popup<M>> popups;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (Popup<M> p = children[i]->popup(state.children[i], layout.child(i))) {
            popups.push_back(std::move(p));
        }
    }
    if (popups.empty()) {
        return nullptr;
    }
    if (popups.size() == 1) {
        return std::move(popups.front());
    }
    return std::make_unique<PopupGroup<M>>(std::move(popups));
}

} // namespace platform::gui
