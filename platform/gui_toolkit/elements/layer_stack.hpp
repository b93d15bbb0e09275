/*
 * Stacks layers in one box. Each push lets the layer widen the stack's size rules until width() or
 * height() is set explicitly. Layout gives the first layer the parent's limits, resolves the
 * stack's size from it, and lays every later layer out at exactly that size. Events go to each
 * layer from the last pushed to the first; painting, cursor and popups are delegated to the shared
 * children helpers.
 */
#pragma once

// Layers drawn on top of each other. The first layer decides the size; the
// others are laid out over it. Every layer sees every event, topmost first,
// and no layer hides the pointer from the layers below it.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/children.hpp"

#include <vector>

namespace platform::gui {

template <class M>
class LayerStack final : public UiWidget<M> {
public:
    LayerStack&& push(Element<M> layer) {
        SizeRules rules = layer->preferred_size();
        // Once either rule is set by hand, later layers stop changing both rules.
        if (!size_set_) {
            width_ = width_.enclose(rules.width);
            height_ = height_.enclose(rules.height);
        }
        layers_.push_back(std::move(layer));
        return std::move(*this);
    }
    LayerStack&& width(SizeRule r) {
        width_ = r;
        size_set_ = true;
        return std::move(*this);
    }
    LayerStack&& height(SizeRule r) {
        height_ = r;
        size_set_ = true;
        return std::move(*this);
    }

    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& parent,
                       LayoutContext& context) override {
        LayoutLimits limits = parent.width(width_).height(height_);
        if (layers_.empty()) {
            // An empty stack still resolves a size, from its rules with a zero content size.
            return LayoutNode::leaf(limits.resolve(width_, height_, {}));
        }
        std::vector<LayoutNode> nodes;
        // State children are indexed in step with layers_, which reconcile keeps aligned.
        nodes.push_back(layers_[0]->arrange(state.children[0], limits, context));
        Size size = limits.resolve(width_, height_, nodes[0].size());
        for (std::size_t i = 1; i < layers_.size(); ++i) {
            nodes.push_back(
                layers_[i]->arrange(state.children[i], LayoutLimits::exact(size), context));
        }
        return LayoutNode::with_children(size, std::move(nodes));
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        paint_children(layers_, state, painter, context, layout, pointer);
    }
    std::vector<WidgetState> child_states() const override { return new_child_states(layers_); }
    void reconcile(WidgetState& state) const override {
        reconcile_children(state.children, widgets_of(layers_));
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        visit_children(layers_, state, layout, visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        // Counts down from the last layer; the test on i-- stops after index 0 without wrapping.
        for (std::size_t i = layers_.size(); i-- > 0;) {
            layers_[i]->handle_event(state.children[i], event, layout.child(i), pointer, sink);
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return children_cursor(layers_, state, layout, pointer);
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        return children_popup(layers_, state, layout);
    }

private:
    std::vector<Element<M>> layers_;
    SizeRule width_ = SizeRule::shrink();
    SizeRule height_ = SizeRule::shrink();
    // Shared by width and height, so setting one freezes both.
    bool size_set_ = false;
};

template <class M>
LayerStack<M> layer_stack() {
    return LayerStack<M>();
}

} // namespace platform::gui
