/*
 * Rows and columns share one widget that collects spacing, padding, alignment and size rules into
 * FlexOptions and hands layout to flex_arrange. Each push widens the line's width and height rules
 * to enclose the child's, until width() or height() is set explicitly, which freezes that axis
 * only. Layout pairs each child widget with its state entry for flex_arrange, and painting,
 * events, cursor and popups go through the shared children helpers.
 */
#pragma once

// Columns and rows: children one after the other with spacing, padding and
// alignment across; filling children share the room the others leave.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/children.hpp"
#include "platform/gui_toolkit/flex.hpp"

#include <vector>

namespace platform::gui {

template <class M>
class Linear : public UiWidget<M> {
public:
    explicit Linear(Axis axis) { options_.axis = axis; }

    // A shrinking line grows to fill when a child fills (unless its size
    // rule was set explicitly).
    Linear&& push(Element<M> child) {
        SizeRules rules = child->preferred_size();
        if (!width_set_) {
            // Axes are tracked separately, so setting the width still lets later children widen
            // the height rule.
            options_.width = options_.width.enclose(rules.width);
        }
        if (!height_set_) {
            options_.height = options_.height.enclose(rules.height);
        }
        children_.push_back(std::move(child));
        return std::move(*this);
    }
    Linear&& spacing(float s) {
        options_.spacing = s;
        return std::move(*this);
    }
    Linear&& padding(Padding p) {
        options_.padding = p;
        return std::move(*this);
    }
    Linear&& width(SizeRule r) {
        options_.width = r;
        // Set before pushes, later children leave this axis alone; set after, it replaces what
        // earlier pushes enclosed.
        width_set_ = true;
        return std::move(*this);
    }
    Linear&& height(SizeRule r) {
        options_.height = r;
        height_set_ = true;
        return std::move(*this);
    }
    Linear&& max_width(float w) {
        options_.max_width = w;
        return std::move(*this);
    }
    Linear&& align_items(Alignment a) {
        options_.align_items = a;
        return std::move(*this);
    }

    // Counts children, not pixels.
    std::size_t size() const { return children_.size(); }

    SizeRules measure() const override { return {options_.width, options_.height}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        std::vector<FlexChild> flex;
        flex.reserve(children_.size());
        for (std::size_t i = 0; i < children_.size(); ++i) {
            // One entry per child, pairing its widget with the state at the same index, so
            // state.children must be at least as long as children_.
            flex.push_back({&children_[i].widget(), &state.children[i]});
        }
        return flex_arrange(options_, limits, flex, context);
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        paint_children(children_, state, painter, context, layout, pointer);
    }
    std::vector<WidgetState> child_states() const override { return new_child_states(children_); }
    void reconcile(WidgetState& state) const override {
        reconcile_children(state.children, widgets_of(children_));
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        visit_children(children_, state, layout, visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        handle_children(children_, state, event, layout, pointer, sink);
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return children_cursor(children_, state, layout, pointer);
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        return children_popup(children_, state, layout);
    }

private:
    FlexOptions options_;
    // Per-axis flags that stop push from changing a rule set by hand.
    bool width_set_ = false;
    bool height_set_ = false;
    std::vector<Element<M>> children_;
};

template <class M>
Linear<M> column() {
    return Linear<M>(Axis::Vertical);
}

template <class M>
Linear<M> row() {
    return Linear<M>(Axis::Horizontal);
}

} // namespace platform::gui
