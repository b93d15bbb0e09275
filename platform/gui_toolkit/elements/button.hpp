/*
 * Button is a single-child widget that tracks press and hover in its ButtonState and publishes an
 * optional message when a click completes. Builder calls set the message, padding, size rules and
 * style. status derives Disabled, Pressed, Hovered or Active from the message, the stored pressed
 * flag and the pointer, and paint feeds that status to the style function. handle_event lets the
 * content handle each event first and acts only when the content did not capture it.
 */
#pragma once

// A pressable box around content. It publishes its message when the left
// button (or a finger) is released over it after pressing it; without a
// message it is disabled. Its look comes from a style function of the status.

#include "platform/gui_toolkit/elements/single_child.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"

#include <optional>

namespace platform::gui {

// A plain look for buttons built without a style.
ButtonStyle default_button_style(ButtonStatus status);

template <class M>
class Button final : public SingleChild<M> {
public:
    // By default the button shrinks to fit its content's preferred size, enclosing it in both
    // directions.
    explicit Button(Element<M> content) : SingleChild<M>(std::move(content)) {
        SizeRules rules = this->content_->preferred_size();
        width_ = SizeRule::shrink().enclose(rules.width);
        height_ = SizeRule::shrink().enclose(rules.height);
    }

    // Each builder returns an rvalue so that calls chain on a temporary, as in
    // button(x).on_press(m).style(s).
    Button&& on_press(M message) {
        on_press_ = std::move(message);
        return std::move(*this);
    }
    // Sets or clears the message (clearing disables the button).
    Button&& on_press_maybe(std::optional<M> message) {
        on_press_ = std::move(message);
        return std::move(*this);
    }
    Button&& padding(Padding p) {
        padding_ = p;
        return std::move(*this);
    }
    Button&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    Button&& height(SizeRule r) {
        height_ = r;
        return std::move(*this);
    }
    Button&& style(ButtonStyleFn s) {
        style_ = std::move(s);
        return std::move(*this);
    }

    // Precedence: no message gives Disabled even while pressed; then a held press gives Pressed
    // wherever the pointer is; then hover decides.
    ButtonStatus status(const WidgetState& state, Rect bounds, PointerState pointer) const {
        if (!on_press_) {
            return ButtonStatus::Disabled;
        }
        if (state.as<ButtonState>().pressed) {
            return ButtonStatus::Pressed;
        }
        return pointer.is_over(bounds) ? ButtonStatus::Hovered : ButtonStatus::Active;
    }

    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& parent,
                       LayoutContext& context) override {
        // The content is laid out in the button's limits minus padding, loosened so it may be
        // smaller than the button. The button's own size is then resolved from its rules, with the
        // padded content size as its natural size.
        LayoutLimits limits = parent.width(width_).height(height_);
        LayoutNode child = this->arrange_content(state, limits.shrink(padding_).loosen(), context);
        Size content{child.size().width + padding_.horizontal(),
                     child.size().height + padding_.vertical()};
        Size size = limits.resolve(width_, height_, content);
        // Content sits at the padding's corner, centred in any room beyond it.
        child.move_to(
            {padding_.left + align_offset(Alignment::Centre, size.width - padding_.horizontal(),
                                          child.size().width),
             padding_.top + align_offset(Alignment::Centre, size.height - padding_.vertical(),
                                         child.size().height)});
        return LayoutNode::with_children(size, {std::move(child)});
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        Rect b = layout.bounds();
        // Falls back to default_button_style when no style function was set.
        ButtonStyle look = (style_ ? style_ : default_button_style)(status(state, b, pointer));
        paint_style_box(painter, b, look.background, look.border, look.shadow);
        PaintContext inner = context;
        // Content paints with the style's text colour, so labels follow the status.
        inner.text_colour = look.text_colour;
        this->paint_content(state, painter, inner, layout, pointer);
    }
    StateType state_type() const override { return StateType::of<ButtonState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<ButtonState>();
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        // The content sees the event first; if it captured the event, the button leaves it alone.
        this->handle_content(state, event, layout, pointer, sink);
        if (sink.is_captured()) {
            return;
        }
        ButtonState& s = state.as<ButtonState>();
        Rect bounds = layout.bounds();
        bool over = pointer.is_over(bounds);
        // A finger always counts as primary; for a mouse, only the left button does.
        bool primary = event.is_finger() || event.button == MouseButton::Left;
        switch (event.kind) {
        case EventKind::ButtonPressed:
        case EventKind::FingerPressed:
            if (primary && on_press_ && over) {
                s.pressed = true;
                // Capturing on press claims the event for this button, and the redraw shows the
                // Pressed look.
                sink.capture();
                sink.request_redraw();
            }
            break;
        case EventKind::ButtonReleased:
        case EventKind::FingerLifted:
            // Only a press that started here completes. The release publishes only if the pointer
            // is still over the button, so dragging off cancels, but the press is cleared,
            // captured and redrawn either way.
            if (primary && s.pressed) {
                s.pressed = false;
                if (on_press_ && over) {
                    sink.publish(*on_press_);
                }
                sink.capture();
                sink.request_redraw();
            }
            break;
        case EventKind::FingerLost:
            // A lost finger cancels the press without publishing or requesting a redraw.
            s.pressed = false;
            break;
        case EventKind::PointerMoved:
        case EventKind::PointerLeft:
        case EventKind::LayoutChanged: {
            // last_status remembers the status last seen, so moves within one status do not redraw
            // every time.
            ButtonStatus now = status(state, bounds, pointer);
            if (now != s.last_status) {
                s.last_status = now;
                sink.request_redraw();
            }
            break;
        }
        default:
            break;
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        CursorShape inner = SingleChild<M>::cursor_shape(state, layout, pointer);
        // A cursor chosen by the content wins; otherwise an enabled button under the pointer shows
        // a pointing hand.
        if (inner == CursorShape::None && on_press_ && pointer.is_over(layout.bounds())) {
            return CursorShape::PointingHand;
        }
        return inner;
    }

private:
    // Per-instance state kept in the WidgetState rather than in the Button, reached through
    // state.as.
    struct ButtonState final : StateBase {
        bool pressed = false;
        ButtonStatus last_status = ButtonStatus::Active;
    };

    std::optional<M> on_press_;
    Padding padding_ = Padding::symmetric(5.0f, 10.0f);
    SizeRule width_;
    SizeRule height_;
    ButtonStyleFn style_;
};

template <class M>
Button<M> button(Element<M> content) {
    return Button<M>(std::move(content));
}

} // namespace platform::gui
