/*
 * Tooltip wraps a content element as child 0 and forwards layout, paint, events, cursor shape and
 * focus visiting to it. It also keeps a child state for the body at index 1. Pointer events record
 * whether the content is hovered and the last pointer position. popup() then returns a BodyPopup
 * that lays out the body in window coordinates with tooltip_origin and keep_inside. The popup
 * holds references to the tooltip and to the body's state.
 */
#pragma once

// Shows a body next to its content while the pointer is over the content:
// above or below (centred on it), left or right of it (centred vertically),
// or following the pointer. The body never takes the pointer away from what
// lies under it and is kept inside the window.

#include "platform/gui_toolkit/element.hpp"

#include <cstdint>

namespace platform::gui {

enum class TooltipPosition : std::uint8_t { Above, Below, Left, Right, FollowCursor };

// Where the tooltip box (body plus padding) goes for content bounds and a
// pointer position, before it is kept inside the window.
Point tooltip_origin(TooltipPosition position, const Rect& content, Size box, Point pointer,
                     float gap);
// Moves a box inside the window as far as it fits.
Point keep_inside(Point origin, Size box, Size window);

template <class M>
class Tooltip final : public UiWidget<M> {
public:
    Tooltip(Element<M> content, Element<M> body, TooltipPosition position)
        : content_(std::move(content)), body_(std::move(body)), position_(position) {}

    Tooltip&& gap(float g) {
        gap_ = g;
        return std::move(*this);
    }
    Tooltip&& padding(float p) {
        padding_ = p;
        return std::move(*this);
    }

    // Sizing comes from the content alone, so the body never changes the layout of the tree.
    SizeRules measure() const override { return content_->measure(); }
    SizeRules preferred_size() const override { return content_->preferred_size(); }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        // children[0] is the content and children[1] the body, in the order child_states creates
        // them.
        LayoutNode child = content_->arrange(state.children[0], limits, context);
        Size size = child.size();
        return LayoutNode::with_children(size, {std::move(child)});
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        content_->paint(state.children[0], painter, context, layout.child(0), pointer);
    }
    StateType state_type() const override { return StateType::of<TooltipState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<TooltipState>();
    }
    std::vector<WidgetState> child_states() const override {
        std::vector<WidgetState> states;
        states.push_back(new_widget_state(content_.widget()));
        states.push_back(new_widget_state(body_.widget()));
        return states;
    }
    void reconcile(WidgetState& state) const override {
        reconcile_children(state.children, {&content_.widget(), &body_.widget()});
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        content_->visit(state.children[0], layout.child(0), visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        content_->handle_event(state.children[0], event, layout.child(0), pointer, sink);
        // The content gets every event first. Only pointer moves, the pointer leaving and layout
        // changes can change whether the body shows.
        if (event.kind != EventKind::PointerMoved && event.kind != EventKind::PointerLeft &&
            event.kind != EventKind::LayoutChanged) {
            return;
        }
        TooltipState& s = state.as<TooltipState>();
        // PointerLeft always hides the body, whatever position the pointer state still holds.
        bool over = event.kind != EventKind::PointerLeft && pointer.is_over(layout.bounds());
        // A tooltip that follows the cursor redraws on every move while shown, because its box
        // moves with the pointer.
        if (over != s.shown || (over && position_ == TooltipPosition::FollowCursor)) {
            sink.request_redraw();
        }
        s.shown = over;
        // Keeps the last known position when the event has none.
        if (pointer.position) {
            s.pointer = *pointer.position;
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return content_->cursor_shape(state.children[0], layout.child(0), pointer);
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        // A popup from the content takes precedence over the tooltip body.
        if (Popup<M> inner = content_->popup(state.children[0], layout.child(0))) {
            return inner;
        }
        TooltipState& s = state.as<TooltipState>();
        if (!s.shown) {
            return nullptr;
        }
        return std::make_unique<BodyPopup>(*this, state.children[1], layout.bounds(), s.pointer);
    }

private:
    struct TooltipState final : StateBase {
        bool shown = false;
        Point pointer;
    };

    class BodyPopup final : public PopupWidget<M> {
    public:
        BodyPopup(Tooltip& tooltip, WidgetState& body_state, Rect content, Point pointer)
            : tooltip_(tooltip), body_state_(body_state), content_(content), pointer_(pointer) {}

        // The body gets loose limits of the window minus the padding on each side. The box is the
        // body plus twice the padding; a 60×20 body with padding 4 gives a 68×28 box.
        // tooltip_origin places that box and keep_inside clamps it, and the body sits at (pad,
        // pad) inside it.
        LayoutNode arrange(LayoutContext& context, Size window) override {
            float pad = tooltip_.padding_;
            LayoutNode body = tooltip_.body_->arrange(
                body_state_,
                LayoutLimits::loose({std::max(window.width - 2 * pad, 0.0f),
                                     std::max(window.height - 2 * pad, 0.0f)}),
                context);
            Size box{body.size().width + 2 * pad, body.size().height + 2 * pad};
            Point origin = keep_inside(
                tooltip_origin(tooltip_.position_, content_, box, pointer_, tooltip_.gap_), box,
                window);
            body.move_to({pad, pad});
            LayoutNode node = LayoutNode::with_children(box, {std::move(body)});
            node.move_to(origin);
            return node;
        }
        void paint(Painter& painter, const PaintContext& context, Layout layout,
                   PointerState pointer) const override {
            tooltip_.body_->paint(body_state_, painter, context, layout.child(0), pointer);
        }
        // Never reports the pointer as over it, so events keep reaching whatever lies under the
        // box.
        bool is_over(Layout, PointerState) const override { return false; }

    private:
        // References into the tooltip and its state; the popup must not outlive either of them.
        Tooltip& tooltip_;
        WidgetState& body_state_;
        Rect content_;
        Point pointer_;
    };

    Element<M> content_;
    Element<M> body_;
    TooltipPosition position_;
    // Zero by default, so the box touches the content and the body fills it with no padding.
    float gap_ = 0.0f;
    float padding_ = 0.0f;
};

template <class M>
Tooltip<M> tooltip(Element<M> content, Element<M> body, TooltipPosition position) {
    return Tooltip<M>(std::move(content), std::move(body), position);
}

} // namespace platform::gui
