/*
 * Defers building its content to layout. Each arrange calls the stored function with the size
 * resolved for a filling element, then lays the result out with loose limits of that size. The
 * built element stays in content_ until the next arrange. Paint, visit, events, cursor and popups
 * forward to it and do nothing until the first arrange has run. The single child state slot starts
 * empty and is matched to whatever widget the build returns.
 */
#pragma once

// Content built for the size it gets: the build function runs while the view
// is laid out, with the room the parent offers (the whole window at the root).

#include "platform/gui_toolkit/element.hpp"

#include <functional>
#include <optional>

namespace platform::gui {

template <class M>
class Responsive final : public UiWidget<M> {
public:
    explicit Responsive(std::function<Element<M>(Size)> build) : build_(std::move(build)) {}

    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fill()}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        Size size = limits.resolve(SizeRule::fill(), SizeRule::fill(), {});
        // A new element on every layout; reconcile_state then matches the one child state slot
        // against the new widget before it is arranged.
        content_.emplace(build_(size));
        reconcile_state(state.children[0], content_->widget());
        LayoutNode child =
            (*content_)->arrange(state.children[0], LayoutLimits::loose(size), context);
        return LayoutNode::with_children(size, {std::move(child)});
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        if (content_) {
            (*content_)->paint(state.children[0], painter, context, layout.child(0), pointer);
        }
    }
    // The content is unknown until layout; its state is kept and matched then.
    std::vector<WidgetState> child_states() const override { return std::vector<WidgetState>(1); }
    void reconcile(WidgetState& state) const override {
        // Keeps exactly one child slot whatever the previous content was, since arrange and every
        // forwarding method index children[0].
        if (state.children.size() != 1) {
            state.children.resize(1);
        }
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        if (content_) {
            (*content_)->visit(state.children[0], layout.child(0), visitor);
        }
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        if (content_) {
            (*content_)->handle_event(state.children[0], event, layout.child(0), pointer, sink);
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return content_ ? (*content_)->cursor_shape(state.children[0], layout.child(0), pointer)
                        : CursorShape::None;
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        return content_ ? (*content_)->popup(state.children[0], layout.child(0)) : nullptr;
    }

private:
    std::function<Element<M>(Size)> build_;
    std::optional<Element<M>> content_;
};

template <class M>
Responsive<M> responsive(std::function<Element<M>(Size)> build) {
    return Responsive<M>(std::move(build));
}

} // namespace platform::gui
