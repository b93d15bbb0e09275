/*
 * Wraps widgets of any concrete type as owned, message-typed Elements and lets a child's messages
 * be converted into its parent's. An Element owns one UiWidget<M> on the heap, and a widget that
 * publishes nothing is wrapped in Passive so it fits any M. map moves an element into a MapWidget,
 * which forwards layout, painting, state and visits to the child and converts only its messages. A
 * popup the child opens is wrapped in a MapPopup that converts its messages with the same
 * function.
 */
#pragma once

// Elements: owned widgets of a view, and the message mapping between a child
// view's messages and its parent's.

#include "platform/gui_toolkit/widget.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform::gui {

template <class M, class W>
class Passive;

template <class M>
class Element {
public:
    // Implicit, so that builders read as elements.
    template <class W>
    requires std::derived_from<std::remove_cvref_t<W>, UiWidget<M>> Element(W&& widget)
        : widget_(std::make_unique<std::remove_cvref_t<W>>(std::forward<W>(widget))) {}
    // A widget that publishes nothing (text, space) serves any message type.
    template <class W>
    requires(std::derived_from<std::remove_cvref_t<W>, WidgetBase> &&
             !std::derived_from<std::remove_cvref_t<W>, UiWidget<M>>) Element(W&& widget)
        : widget_(std::make_unique<Passive<M, std::remove_cvref_t<W>>>(std::forward<W>(widget))) {}
    // Takes an already boxed widget, as map does with its MapWidget.
    explicit Element(std::unique_ptr<UiWidget<M>> widget) : widget_(std::move(widget)) {}

    // Both accessors dereference the held widget, so they need an element that has not been
    // consumed by map, which moves the widget out.
    UiWidget<M>& widget() const { return *widget_; }
    UiWidget<M>* operator->() const { return widget_.get(); }

    // This element's messages, turned into the parent's.
    template <class B>
    Element<B> map(std::function<B(M)> f) &&;

private:
    std::unique_ptr<UiWidget<M>> widget_;
};

// Turns a popup's messages into the parent's as well.
template <class A, class B>
class MapPopup final : public PopupWidget<B> {
public:
    // f is kept by reference to the function held by the MapWidget that created this popup, so
    // that widget must outlive the popup.
    MapPopup(Popup<A> inner, const std::function<B(A)>& f) : inner_(std::move(inner)), f_(f) {}

    LayoutNode arrange(LayoutContext& context, Size window) override {
        return inner_->arrange(context, window);
    }
    void paint(Painter& painter, const PaintContext& context, Layout layout,
               PointerState pointer) const override {
        inner_->paint(painter, context, layout, pointer);
    }
    void handle_event(const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<B>& sink) override {
        // The child publishes into a local vector of its own message type, through a sink that
        // shares the parent sink's outcome and services. Its channel is built only on demand, by
        // mapping the parent's channel through f_. After the child returns, each collected message
        // is converted and published to the parent in the order the child published it.
        std::vector<A> inner_messages;
        EventSink<A> inner(inner_messages, sink.outcome(), sink.services(),
                           [&sink, this] { return sink.channel().template mapped<A>(f_); });
        inner_->handle_event(event, layout, pointer, inner);
        for (A& m : inner_messages) {
            sink.publish(f_(std::move(m)));
        }
    }
    CursorShape cursor_shape(Layout layout, PointerState pointer) const override {
        return inner_->cursor_shape(layout, pointer);
    }
    bool is_over(Layout layout, PointerState pointer) const override {
        return inner_->is_over(layout, pointer);
    }

private:
    Popup<A> inner_;
    const std::function<B(A)>& f_;
};

template <class A, class B>
class MapWidget final : public UiWidget<B> {
public:
    // Everything except messages and popups passes straight to the child, including its state type
    // and child states, so a mapped child keeps the same WidgetState shape it would have unmapped.
    MapWidget(Element<A> content, std::function<B(A)> f)
        : content_(std::move(content)), f_(std::move(f)) {}

    SizeRules measure() const override { return content_->measure(); }
    SizeRules preferred_size() const override { return content_->preferred_size(); }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        return content_->arrange(state, limits, context);
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        content_->paint(state, painter, context, layout, pointer);
    }
    StateType state_type() const override { return content_->state_type(); }
    std::unique_ptr<StateBase> new_state() const override { return content_->new_state(); }
    std::vector<WidgetState> child_states() const override { return content_->child_states(); }
    void reconcile(WidgetState& state) const override { content_->reconcile(state); }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        content_->visit(state, layout, visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<B>& sink) override {
        std::vector<A> inner_messages;
        EventSink<A> inner(inner_messages, sink.outcome(), sink.services(),
                           [&sink, this] { return sink.channel().template mapped<A>(f_); });
        content_->handle_event(state, event, layout, pointer, inner);
        for (A& m : inner_messages) {
            sink.publish(f_(std::move(m)));
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        return content_->cursor_shape(state, layout, pointer);
    }
    // No popup from the child means none here. Otherwise the popup is wrapped so its messages are
    // converted with this widget's f_, which the wrapper refers to rather than copies.
    Popup<B> popup(WidgetState& state, Layout layout) override {
        Popup<A> inner = content_->popup(state, layout);
        if (!inner) {
            return nullptr;
        }
        return std::make_unique<MapPopup<A, B>>(std::move(inner), f_);
    }

private:
    Element<A> content_;
    std::function<B(A)> f_;
};

template <class M>
template <class B>
Element<B> Element<M>::map(std::function<B(M)> f) && {
    // Rvalue-only: the element is moved into the MapWidget, leaving the original without a widget.
    return Element<B>(std::make_unique<MapWidget<M, B>>(std::move(*this), std::move(f)));
}

// Adapts a widget that publishes nothing (text, space) to any message type.
template <class M, class W>
class Passive final : public UiWidget<M> {
public:
    // Forwards measuring, layout, painting and state only. Event handling, cursor and popups are
    // not overridden here, so they come from UiWidget<M>.
    explicit Passive(W widget) : widget_(std::move(widget)) {}

    SizeRules measure() const override { return widget_.measure(); }
    SizeRules preferred_size() const override { return widget_.preferred_size(); }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        return widget_.arrange(state, limits, context);
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        widget_.paint(state, painter, context, layout, pointer);
    }
    StateType state_type() const override { return widget_.state_type(); }
    std::unique_ptr<StateBase> new_state() const override { return widget_.new_state(); }
    std::vector<WidgetState> child_states() const override { return widget_.child_states(); }
    void reconcile(WidgetState& state) const override { widget_.reconcile(state); }

private:
    W widget_;
};

} // namespace platform::gui
