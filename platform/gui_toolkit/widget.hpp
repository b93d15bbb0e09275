#pragma once

// The widget contract. A view is rebuilt as a tree of elements on every
// redraw; what must outlive a rebuild lives in a parallel tree of widget
// states, matched to the elements by position and state type. The operations,
// in order: measure, preferred_size, arrange, paint, state_type, new_state,
// child_states, reconcile, visit (all message-independent, `WidgetBase`), then
// handle_event, cursor_shape and popup (`UiWidget<M>`).

#include "platform/gui_toolkit/colour.hpp"
#include "platform/gui_toolkit/cursor_shape.hpp"
#include "platform/gui_toolkit/event.hpp"
#include "platform/gui_toolkit/event_sink.hpp"
#include "platform/gui_toolkit/layout.hpp"
#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/pointer_state.hpp"
#include "platform/gui_toolkit/text/font_face.hpp"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace platform::gui {

class TextEngine;

// A widget's state. Its destructor is the hook that runs when the toolkit
// drops the state (the widget left the view, or the window closed): a state
// that opened something (a host gesture, a hidden pointer) closes it there.
class StateBase {
public:
    virtual ~StateBase() = default;
};

class StateType {
public:
    template <class T>
    static StateType of() {
        return StateType(typeid(T));
    }
    static StateType none() { return StateType(typeid(void)); }
    friend bool operator==(const StateType&, const StateType&) = default;

private:
    explicit StateType(const std::type_info& info) : index_(info) {}
    std::type_index index_;
};

struct WidgetState {
    StateType type = StateType::none();
    std::unique_ptr<StateBase> state;
    std::vector<WidgetState> children;

    template <class T>
    T& as() {
        return static_cast<T&>(*state);
    }
    template <class T>
    const T& as() const {
        return static_cast<const T&>(*state);
    }
};

struct LayoutContext {
    TextEngine& text;
    FontFace default_font;
    float default_text_size = 16.0f;
};

struct PaintContext {
    Colour text_colour = BLACK; // inherited from the nearest styled container
    Rect viewport;              // the visible part of the window
    FontFace default_font;
    float default_text_size = 16.0f;
};

// Keyboard focus of a text field, reachable by id through a visit.
struct FocusState {
    bool focused = false;
};

// Operations that walk the whole tree (focus a field by id).
class WidgetVisitor {
public:
    virtual ~WidgetVisitor() = default;
    virtual void focusable(std::string_view id, FocusState& focus) = 0;
};

class WidgetBase {
public:
    virtual ~WidgetBase() = default;

    // The width and height rules the widget lays out by.
    virtual SizeRules measure() const = 0;
    // The rules a parent should plan with (fill when a child fills).
    virtual SizeRules preferred_size() const { return measure(); }
    virtual LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                               LayoutContext& context) = 0;
    virtual void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
                       Layout layout, PointerState pointer) const = 0;
    virtual StateType state_type() const { return StateType::none(); }
    virtual std::unique_ptr<StateBase> new_state() const { return nullptr; }
    virtual std::vector<WidgetState> child_states() const { return {}; }
    // Bring the child states in line with the children (the default: none).
    virtual void reconcile(WidgetState& state) const { state.children.clear(); }
    virtual void visit(WidgetState&, Layout, WidgetVisitor&) {}
};

// A fresh state tree for a widget.
WidgetState new_widget_state(const WidgetBase& widget);
// Keep the state when its type matches the widget's (then reconcile the
// children), replace it otherwise.
void reconcile_state(WidgetState& state, const WidgetBase& widget);
// Reconcile a list of child states with a list of children: matching
// positions are reconciled, a surplus of states is dropped, missing ones are
// created.
void reconcile_children(std::vector<WidgetState>& states,
                        const std::vector<const WidgetBase*>& children);

template <class M>
class PopupWidget;

template <class M>
using Popup = std::unique_ptr<PopupWidget<M>>;

template <class M>
class UiWidget : public WidgetBase {
public:
    virtual void handle_event(WidgetState&, const UiEvent&, Layout, PointerState, EventSink<M>&) {}
    virtual CursorShape cursor_shape(const WidgetState&, Layout, PointerState) const {
        return CursorShape::None;
    }
    // Content drawn above everything else (a dropdown menu, a tooltip),
    // asked for on every event and paint.
    virtual Popup<M> popup(WidgetState&, Layout) { return nullptr; }
};

// A popup lives for one event or one paint; it may refer to the state of the
// widget that made it.
template <class M>
class PopupWidget {
public:
    virtual ~PopupWidget() = default;
    virtual LayoutNode arrange(LayoutContext& context, Size window) = 0;
    virtual void paint(Painter& painter, const PaintContext& context, Layout layout,
                       PointerState pointer) const = 0;
    virtual void handle_event(const UiEvent&, Layout, PointerState, EventSink<M>&) {}
    virtual CursorShape cursor_shape(Layout, PointerState) const { return CursorShape::None; }
    // While the pointer is over a popup the widgets below it do not see it.
    virtual bool is_over(Layout layout, PointerState pointer) const {
        return pointer.is_over(layout.bounds());
    }
};

} // namespace platform::gui
