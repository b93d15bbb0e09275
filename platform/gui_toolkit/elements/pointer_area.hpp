/*
 * Wraps one child and turns pointer and finger activity over the child's bounds into application
 * messages, and offers a cursor shape wherever the child sets none. The child sees each event
 * first. The area then updates a hover flag kept in AreaState and publishes enter or exit when
 * that flag flips. On entering, it also stores the sink's channel and its own exit message in that
 * state. The exit can then still be delivered later with no sink at hand: from reconcile, when a
 * rebuild gives this slot a different exit message, or from the state's destructor, when the state
 * is dropped while hovered.
 */
#pragma once

// Messages for what the pointer does over its content: press, release,
// enter, exit and move, and a cursor shape. An area that disappears while the
// pointer is over it (the view changed shape, the window closed) still sends
// its exit message, so that a hover recorded by the application never stays.

#include "platform/gui_toolkit/elements/single_child.hpp"

#include <concepts>
#include <functional>
#include <optional>

namespace platform::gui {

template <class M>
class PointerArea final : public SingleChild<M> {
public:
    explicit PointerArea(Element<M> content) : SingleChild<M>(std::move(content)) {}

    // Each setter stores a message and returns the area as an rvalue, so calls chain on a
    // temporary; a message that is never set is never published.
    PointerArea&& on_press(M m) {
        on_press_ = std::move(m);
        return std::move(*this);
    }
    PointerArea&& on_release(M m) {
        on_release_ = std::move(m);
        return std::move(*this);
    }
    PointerArea&& on_enter(M m) {
        on_enter_ = std::move(m);
        return std::move(*this);
    }
    PointerArea&& on_exit(M m) {
        on_exit_ = std::move(m);
        return std::move(*this);
    }
    // The pointer position relative to the area's top-left corner.
    PointerArea&& on_move(std::function<M(Point)> f) {
        on_move_ = std::move(f);
        return std::move(*this);
    }
    PointerArea&& cursor(CursorShape shape) {
        cursor_ = shape;
        return std::move(*this);
    }

    SizeRules measure() const override { return this->content_->measure(); }
    SizeRules preferred_size() const override { return this->content_->preferred_size(); }
    // The area adds no room, so its bounds are exactly the child's.
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        LayoutNode child = this->arrange_content(state, limits, context);
        Size size = child.size();
        return LayoutNode::with_children(size, {std::move(child)});
    }
    StateType state_type() const override { return StateType::of<AreaState>(); }
    std::unique_ptr<StateBase> new_state() const override { return std::make_unique<AreaState>(); }
    void reconcile(WidgetState& state) const override {
        SingleChild<M>::reconcile(state);
        // The area at this place may now stand for something else (the
        // view shifted). When its exit message changed, the old hover ends
        // here and the pointer check after the rebuild starts the new one.
        AreaState& s = state.as<AreaState>();
        // Nothing to settle unless a hover is open; an unhovered area picks up its exit message at
        // its next enter.
        if (!s.hovered) {
            return;
        }
        // Only an M with == can tell whether the exit message changed; for any other M the hover
        // carries over and the final assignment adopts the new exit.
        if constexpr (std::equality_comparable<M>) {
            if (s.pending_exit != on_exit_) {
                if (s.pending_exit) {
                    // Sent through the stored channel because reconcile has no sink. Clearing the
                    // flag lets the next LayoutChanged event publish the enter of whatever now
                    // sits here.
                    s.channel.send(std::move(*s.pending_exit));
                }
                s.hovered = false;
                s.pending_exit.reset();
                return;
            }
        }
        s.pending_exit = on_exit_;
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        // The child goes first, so a press the child captures is never also published by this
        // area, which checks is_captured.
        this->handle_content(state, event, layout, pointer, sink);
        AreaState& s = state.as<AreaState>();
        Rect bounds = layout.bounds();
        bool over = pointer.is_over(bounds);
        switch (event.kind) {
        case EventKind::PointerMoved:
        case EventKind::FingerMoved:
        case EventKind::LayoutChanged:
        case EventKind::PointerLeft:
            // PointerLeft always ends the hover, while LayoutChanged only re-checks it and
            // publishes no move. The move position is taken relative to the area: pointer at (30,
            // 25) over an area whose top-left is (0, 20) gives (30, 5).
            set_hovered(s, event.kind != EventKind::PointerLeft && over, sink);
            if (event.kind != EventKind::LayoutChanged && over && on_move_) {
                sink.publish(on_move_(*pointer.position - bounds.position()));
            }
            break;
        case EventKind::ButtonPressed:
        case EventKind::FingerPressed:
            // Only the left button or a finger counts, over the area and not yet taken. Capturing
            // afterwards keeps later handlers, such as a lower layer of a stack, from publishing
            // the same press.
            if ((event.is_finger() || event.button == MouseButton::Left) && over &&
                !sink.is_captured() && on_press_) {
                sink.publish(*on_press_);
                sink.capture();
            }
            break;
        case EventKind::ButtonReleased:
        case EventKind::FingerLifted:
            if ((event.is_finger() || event.button == MouseButton::Left) && over &&
                !sink.is_captured() && on_release_) {
                sink.publish(*on_release_);
                sink.capture();
            }
            break;
        default:
            break;
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        CursorShape inner = SingleChild<M>::cursor_shape(state, layout, pointer);
        if (inner == CursorShape::None && pointer.is_over(layout.bounds())) {
            return cursor_;
        }
        return inner;
    }

private:
    // Hover bookkeeping that persists across builds; the channel and exit saved at enter let the
    // exit go out with no sink.
    struct AreaState final : StateBase {
        bool hovered = false;
        Channel<M> channel;
        std::optional<M> pending_exit;

        // Runs when the runtime drops this state, whether the area left the view or the runtime
        // itself is destroyed.
        ~AreaState() override {
            if (hovered && pending_exit) {
                channel.send(std::move(*pending_exit));
            }
        }
    };

    // Publishes only on a change, so many moves inside give one enter. Leaving forgets the saved
    // exit so reconcile and the destructor cannot send it a second time.
    void set_hovered(AreaState& s, bool over, EventSink<M>& sink) {
        if (over == s.hovered) {
            return;
        }
        s.hovered = over;
        if (over) {
            if (on_enter_) {
                sink.publish(*on_enter_);
            }
            s.channel = sink.channel();
            s.pending_exit = on_exit_;
        } else {
            if (on_exit_) {
                sink.publish(*on_exit_);
            }
            s.pending_exit.reset();
        }
    }

    std::optional<M> on_press_;
    std::optional<M> on_release_;
    std::optional<M> on_enter_;
    std::optional<M> on_exit_;
    std::function<M(Point)> on_move_;
    CursorShape cursor_ = CursorShape::None;
};

template <class M>
PointerArea<M> pointer_area(Element<M> content) {
    return PointerArea<M>(std::move(content));
}

} // namespace platform::gui
