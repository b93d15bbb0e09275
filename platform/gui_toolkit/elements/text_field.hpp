/*
 * Widget template whose per-instance data lives in a TextFieldState. arrange caches the resolved
 * font and size, the value it measured, and that value's caret offsets; it also clamps the cursor
 * and scrolls the caret into view. paint and handle_event read that cache to place the selection
 * and caret and to map pointer positions to offsets. Keys are passed to text_field_key. Every edit
 * or pointer action invalidates the layout, so the offsets are measured again before the next
 * paint. paint trusts them only while `shown` equals the current value.
 */
#pragma once

// A one-line text field. The application owns the value: every edit
// publishes the whole new text through `on_input`, Enter publishes
// `on_submit`. The field keeps the cursor, the selection and the focus, which
// a task can move to it by its id. Keys while focused: characters, Backspace
// and Delete (with Control: a word), arrows (Shift selects, Control by
// words), Home, End, Control with A (all), C (copy), X (cut), V (paste),
// Escape (leave). A focused field captures every key press.

#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"
#include "platform/gui_toolkit/text/text_editing.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

TextFieldStyle default_text_field_style(TextFieldStatus status, bool hovered);

// What a field's state keeps between events: focus, cursor, the glyph
// offsets measured at the last layout, and the horizontal scroll.
struct TextFieldState final : StateBase {
    FocusState focus;
    TextCursor cursor;
    // Set by a single click and cleared on release or when the window loses focus. While it is
    // set, pointer moves extend the selection.
    bool dragging = false;
    bool hovered = false;
    // The previous press, passed to the click classifier to detect double and triple clicks.
    std::optional<Click> last_click;
    // The latest modifiers from ModifiersChanged events. Only Shift is read from here, for
    // Shift-click extension.
    Modifiers modifiers;
    std::string shown;          // the value the offsets were measured for
    std::vector<float> offsets; // x of each byte offset of `shown`
    // How many pixels the text is shifted left to keep the caret visible. It is set in arrange and
    // kept between 0 and the overflow width.
    float scroll = 0.0f;
    // Resolved in arrange and reused by paint, so both use the same font and size.
    FontFace font;
    float size = 16.0f;
};

// The nearest cursor offset to an x inside the text (0 at the text's start).
std::size_t text_offset_at(const TextFieldState& state, float x);

// The edit a key press makes, or nothing; `copy` receives copied text.
struct KeyOutcome {
    // text_field_key always sets this to true.
    bool handled = false;
    bool submit = false;
    bool leave = false;
    std::optional<std::string> new_value;
    std::optional<std::string> copy;
};
KeyOutcome text_field_key(TextFieldState& state, std::string_view value, const KeyEvent& key,
                          Modifiers modifiers, Clipboard& clipboard);

template <class M>
class TextField final : public UiWidget<M> {
public:
    TextField(std::string placeholder, std::string value)
        : placeholder_(std::move(placeholder)), value_(std::move(value)) {}

    TextField&& id(std::string i) {
        id_ = std::move(i);
        return std::move(*this);
    }
    TextField&& on_input(std::function<M(std::string)> f) {
        on_input_ = std::move(f);
        return std::move(*this);
    }
    TextField&& on_submit(M m) {
        on_submit_ = std::move(m);
        return std::move(*this);
    }
    TextField&& padding(Padding p) {
        padding_ = p;
        return std::move(*this);
    }
    TextField&& size(float s) {
        size_ = s;
        return std::move(*this);
    }
    TextField&& font(FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    TextField&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    TextField&& style(TextFieldStyleFn s) {
        style_ = std::move(s);
        return std::move(*this);
    }

    // Height always shrinks to one line plus padding; only the width follows the builder.
    SizeRules measure() const override { return {width_, SizeRule::shrink()}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override;
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override;
    StateType state_type() const override { return StateType::of<TextFieldState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<TextFieldState>();
    }
    // When the visitor gives the field focus, for example through a focus task by id, the cursor
    // moves to the end of the value.
    void visit(WidgetState& state, Layout, WidgetVisitor& visitor) override {
        TextFieldState& s = state.as<TextFieldState>();
        bool was = s.focus.focused;
        visitor.focusable(id_, s.focus);
        if (s.focus.focused && !was) {
            s.cursor = TextCursor::at(value_.size());
        }
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override;
    CursorShape cursor_shape(const WidgetState&, Layout layout,
                             PointerState pointer) const override {
        return pointer.is_over(layout.bounds()) ? CursorShape::Text : CursorShape::None;
    }

private:
    // Line box height as a factor of the size, the same default that Text uses.
    static constexpr float line_height = 1.3f;

    Rect text_area(Rect bounds) const {
        return {bounds.x + padding_.left, bounds.y + padding_.top,
                std::max(bounds.width - padding_.horizontal(), 0.0f),
                std::max(bounds.height - padding_.vertical(), 0.0f)};
    }
    // A field without on_input shows as disabled, and handle_event ignores presses on it and keys
    // sent to it.
    TextFieldStatus status(const TextFieldState& s) const {
        if (!on_input_) {
            return TextFieldStatus::Disabled;
        }
        if (s.focus.focused) {
            return TextFieldStatus::Focused;
        }
        return s.hovered ? TextFieldStatus::Hovered : TextFieldStatus::Active;
    }

    std::string id_;
    std::string placeholder_;
    std::string value_;
    std::function<M(std::string)> on_input_;
    std::optional<M> on_submit_;
    Padding padding_ = Padding::all(5.0f);
    std::optional<float> size_;
    std::optional<FontFace> font_;
    SizeRule width_ = SizeRule::fill();
    TextFieldStyleFn style_;
};

template <class M>
LayoutNode TextField<M>::arrange(WidgetState& state, const LayoutLimits& limits,
                                 LayoutContext& context) {
    TextFieldState& s = state.as<TextFieldState>();
    s.font = font_.value_or(context.default_font);
    s.size = size_.value_or(context.default_text_size);
    s.shown = value_;
    s.offsets = context.text.caret_offsets(value_, s.font, s.size);
    // The value may have become shorter since the cursor was set, so the cursor is clamped before
    // it indexes the offsets.
    s.cursor = clamp_cursor(value_, s.cursor);
    // The minimum content width comes from the placeholder, not from the value, so the width does
    // not change as the user types.
    Size content{context.text.width(placeholder_, s.font, s.size) + padding_.horizontal(),
                 s.size * line_height + padding_.vertical()};
    Size size = limits.resolve(width_, SizeRule::shrink(), content);
    // Keep the cursor in view.
    float room = std::max(size.width - padding_.horizontal(), 0.0f);
    // Example: room 100 and caret 130 with scroll 0 make the scroll 30. The clamp then keeps the
    // scroll between 0 and the text width minus room, so a text shorter than the room never
    // scrolls.
    float caret = s.offsets[s.cursor.position];
    if (caret - s.scroll > room) {
        s.scroll = caret - room;
    }
    if (caret < s.scroll) {
        s.scroll = caret;
    }
    s.scroll = std::clamp(s.scroll, 0.0f, std::max(s.offsets.back() - room, 0.0f));
    return LayoutNode::leaf(size);
}

template <class M>
void TextField<M>::paint(const WidgetState& state, Painter& painter, const PaintContext& context,
                         Layout layout, PointerState pointer) const {
    const TextFieldState& s = state.as<TextFieldState>();
    Rect b = layout.bounds();
    // A style function from the builder wins over the default look. The hover flag comes from the
    // pointer at paint time, not from the state.
    TextFieldStyle look =
        (style_ ? style_ : default_text_field_style)(status(s), pointer.is_over(b));
    painter.fill_box({b, look.border, {}}, look.background);
    Rect area = text_area(b);
    Rect clip = area.intersection(context.viewport);
    // The x where the start of the text is drawn after scrolling; offsets are added to it.
    float x0 = area.x - s.scroll;
    float mid = area.y + area.height / 2.0f;
    float line = s.size * line_height;
    // Selection and caret are drawn only when the cached offsets were measured for this exact
    // value.
    if (s.focus.focused && s.cursor.has_selection() && s.shown == value_) {
        float from = s.offsets[s.cursor.start()];
        float to = s.offsets[s.cursor.end()];
        painter.with_clip_layer(clip, [&] {
            painter.fill_box({{x0 + from, mid - line / 2.0f, to - from, line}, {}, {}},
                             look.selection_colour);
        });
    }
    TextRun run;
    run.font = s.font;
    run.size = s.size;
    run.line_height = line;
    run.vertical = Alignment::Centre;
    if (value_.empty()) {
        run.text = placeholder_;
        // The placeholder ignores scrolling and starts at the left edge of the text area.
        run.position = {area.x, mid};
        run.colour = look.placeholder_colour;
    } else {
        run.text = value_;
        run.position = {x0, mid};
        run.colour = look.value_colour;
    }
    painter.fill_text(run, clip);
    if (s.focus.focused && s.shown == value_) {
        float caret = x0 + s.offsets[s.cursor.position];
        // The clip is one pixel larger so a caret at the edge still shows. The caret's x is
        // rounded so the 1-pixel bar sits on whole pixels.
        painter.with_clip_layer(clip.expanded(1.0f), [&] {
            painter.fill_box({{std::round(caret), mid - line / 2.0f, 1.0f, line}, {}, {}},
                             look.value_colour);
        });
    }
}

template <class M>
void TextField<M>::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                                PointerState pointer, EventSink<M>& sink) {
    TextFieldState& s = state.as<TextFieldState>();
    Rect b = layout.bounds();
    Rect area = text_area(b);
    bool over = pointer.is_over(b);
    auto offset_under_pointer = [&] {
        // Converts the pointer's x to text coordinates: subtract the text area's left edge, then
        // add the scroll.
        return text_offset_at(s, pointer.position->x - area.x + s.scroll);
    };
    switch (event.kind) {
    case EventKind::ModifiersChanged:
        s.modifiers = event.modifiers;
        break;
    case EventKind::PointerMoved:
        // Redraws only when the hover state changes, because the look depends on it.
        if (over != s.hovered) {
            s.hovered = over;
            sink.request_redraw();
        }
        if (s.dragging && pointer.position) {
            // Dragging extends the selection from its anchor. Invalidating the layout lets arrange
            // scroll to follow the caret.
            s.cursor = move_to(offset_under_pointer(), s.cursor, true);
            sink.invalidate_layout();
            sink.request_redraw();
        }
        break;
    case EventKind::ButtonPressed:
        if (event.button != MouseButton::Left) {
            break;
        }
        if (over && on_input_) {
            Click click =
                ClickKind::classify(*pointer.position, event.button, sink.now(), s.last_click);
            s.last_click = click;
            std::size_t at = offset_under_pointer();
            // Double click selects a word and triple click selects everything. A single click
            // moves the cursor, and extends the selection only if Shift is held and the field
            // already had focus.
            if (click.kind == ClickKind::Double) {
                s.cursor = select_word_at(value_, at);
            } else if (click.kind == ClickKind::Triple) {
                s.cursor = select_all(value_);
            } else {
                s.cursor = move_to(at, s.cursor, s.modifiers.shift && s.focus.focused);
            }
            s.focus.focused = true;
            // Only a single click starts a drag, so pointer moves after a double or triple click
            // don't replace its selection.
            s.dragging = click.kind == ClickKind::Single;
            sink.capture();
            sink.invalidate_layout();
            sink.request_redraw();
        } else if (s.focus.focused) {
            s.focus.focused = false;
            s.dragging = false;
            sink.request_redraw();
        }
        break;
    case EventKind::ButtonReleased:
        s.dragging = false;
        break;
    case EventKind::KeyPressed: {
        if (!s.focus.focused || !on_input_) {
            break;
        }
        KeyOutcome outcome =
            text_field_key(s, value_, event.key, event.modifiers, sink.clipboard());
        // For Enter, only submit is set, and it is published before any value change.
        if (outcome.submit && on_submit_) {
            sink.publish(*on_submit_);
        }
        if (outcome.new_value) {
            sink.publish(on_input_(*outcome.new_value));
        }
        if (outcome.leave) {
            s.focus.focused = false;
        }
        // Every key that reaches a focused, enabled field is captured, even a key that changes
        // nothing, so listeners see it as captured.
        sink.capture();
        sink.invalidate_layout();
        sink.request_redraw();
        break;
    }
    case EventKind::WindowUnfocused:
        s.dragging = false;
        break;
    default:
        break;
    }
}

template <class M>
TextField<M> text_field(std::string placeholder, std::string value) {
    return TextField<M>(std::move(placeholder), std::move(value));
}

} // namespace platform::gui
