/*
 * Defines the dropdown widget and its popup menu. The field resolves its font and text size during
 * layout and keeps them, with the open flag, highlight and menu scroll, in a per-widget
 * DropdownState. A press on the field opens it, and while it is open, popup() hands out a Menu
 * that reads and writes that same state and the field's options. The menu places itself with
 * dropdown_menu_bounds, tracks the option under the pointer and scrolls on the wheel. It closes by
 * clearing the open flag, after which popup() returns nothing.
 */
#pragma once

// A dropdown list: a field showing the selected option (or a placeholder) with
// an arrow handle; a press opens a menu of all options above everything else.
// Choosing an option publishes its message and closes the menu; a press
// outside or Escape closes it. The menu opens below the field, above it when
// only that fits, and otherwise as far down as the window lets it (scrolling
// only when it is taller than the window).

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

// The menu box for a field, a number of items of one height, a border width
// and the window size.
Rect dropdown_menu_bounds(const Rect& field, std::size_t items, float item_height, float border,
                          Size window);

// The arrow handle as an icon glyph, for views that show it as text
// (Phosphor's caret-down).
inline constexpr std::string_view DROPDOWN_HANDLE_GLYPH = "\uE136";
inline constexpr FontFace DROPDOWN_HANDLE_FONT{"Phosphor", FontWeight::Regular};

// Draws the arrow handle: a chevron pointing down, `size` pixels wide,
// centred at `centre`.
void paint_dropdown_handle(Painter& painter, Point centre, float size, Colour colour);

// A plain look for dropdowns built without styles.
DropdownStyle default_dropdown_style(DropdownStatus status);

template <class M>
class Dropdown final : public UiWidget<M> {
public:
    // Nothing counts as selected when selected is empty or past the end of options; the
    // placeholder then shows in the placeholder colour.
    Dropdown(std::vector<std::string> options, std::optional<std::size_t> selected,
             std::function<M(std::size_t)> on_select)
        : options_(std::move(options)), selected_(selected), on_select_(std::move(on_select)) {}

    Dropdown&& placeholder(std::string p) {
        placeholder_ = std::move(p);
        return std::move(*this);
    }
    Dropdown&& text_size(float s) {
        text_size_ = s;
        return std::move(*this);
    }
    Dropdown&& font(FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    Dropdown&& padding(Padding p) {
        padding_ = p;
        return std::move(*this);
    }
    Dropdown&& handle_size(float s) {
        handle_size_ = s;
        return std::move(*this);
    }
    Dropdown&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    Dropdown&& style(DropdownStyleFn s) {
        style_ = std::move(s);
        return std::move(*this);
    }
    Dropdown&& menu_style(MenuStyle s) {
        menu_style_ = std::move(s);
        return std::move(*this);
    }

    SizeRules measure() const override { return {width_, SizeRule::shrink()}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        DropdownState& s = state.as<DropdownState>();
        // Font and size are resolved here and stored in the state, so paint and the menu, which
        // get no layout context, use the same values.
        s.font = font_.value_or(context.default_font);
        s.size = text_size_.value_or(context.default_text_size);
        // The placeholder always counts toward the width. Option texts are measured only for a
        // shrinking width, the one case where the widest option should set it.
        float widest = context.text.width(placeholder_, s.font, s.size);
        if (width_.kind == SizeRule::Kind::Shrink) {
            for (const std::string& option : options_) {
                widest = std::max(widest, context.text.width(option, s.font, s.size));
            }
        }
        // Height is one line at 1.3 times the text size plus vertical padding, e.g. 11 * 1.3 + 4 +
        // 4 = 22.3, the same as one menu item.
        Size content{widest + padding_.horizontal() + handle_size_ + spacing,
                     s.size * line_height + padding_.vertical()};
        return LayoutNode::leaf(limits.resolve(width_, SizeRule::shrink(), content));
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        const DropdownState& s = state.as<DropdownState>();
        Rect b = layout.bounds();
        // Open wins over hover, so an opened field keeps its opened look while the pointer is on
        // the menu.
        DropdownStatus status = s.open               ? DropdownStatus::Opened
                                : pointer.is_over(b) ? DropdownStatus::Hovered
                                                     : DropdownStatus::Active;
        // Without a style function the built-in default_dropdown_style is called.
        DropdownStyle look = (style_ ? style_ : default_dropdown_style)(status);
        painter.fill_box({b, look.border, {}}, look.background);
        // An out-of-range selection is treated like none rather than indexed.
        bool has_choice = selected_ && *selected_ < options_.size();
        TextRun run;
        run.text =
            has_choice ? std::string_view(options_[*selected_]) : std::string_view(placeholder_);
        run.font = s.font;
        run.size = s.size;
        run.line_height = s.size * line_height;
        run.position = {b.x + padding_.left, b.y + b.height / 2.0f};
        run.vertical = Alignment::Centre;
        run.colour = has_choice ? look.text_colour : look.placeholder_colour;
        // The text clip ends where the handle's area starts, at width minus right padding and
        // handle size, and is clamped at zero for fields narrower than that.
        Rect text_clip{b.x, b.y, std::max(b.width - padding_.right - handle_size_, 0.0f), b.height};
        painter.fill_text(run, text_clip.intersection(context.viewport));
        paint_dropdown_handle(
            painter, {b.right() - padding_.right - handle_size_ / 2.0f, b.y + b.height / 2.0f},
            handle_size_, look.handle_colour);
    }
    StateType state_type() const override { return StateType::of<DropdownState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<DropdownState>();
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        DropdownState& s = state.as<DropdownState>();
        Rect b = layout.bounds();
        // Hover is tracked on moves and layout changes, with a redraw only when it flips.
        if (event.kind == EventKind::PointerMoved || event.kind == EventKind::LayoutChanged) {
            bool over = pointer.is_over(b);
            if (over != s.hovered) {
                s.hovered = over;
                sink.request_redraw();
            }
        }
        bool press = event.is_press(MouseButton::Left) || event.kind == EventKind::FingerPressed;
        // Opening needs a press on the field while closed and not yet captured. While the menu is
        // open, the open flag and the menu's capture of the closing press keep that same press
        // from reopening it.
        if (press && !s.open && pointer.is_over(b) && !sink.is_captured()) {
            s.open = true;
            // The highlight starts on the current selection and the scroll at the top.
            s.highlighted = selected_;
            s.menu_offset = 0.0f;
            // Capturing stops other widgets from reacting to the opening press.
            sink.capture();
            sink.request_redraw();
        }
    }
    CursorShape cursor_shape(const WidgetState&, Layout layout,
                             PointerState pointer) const override {
        return pointer.is_over(layout.bounds()) ? CursorShape::PointingHand : CursorShape::None;
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        DropdownState& s = state.as<DropdownState>();
        if (!s.open) {
            return nullptr;
        }
        // The menu holds references to this widget and its state and gets the field's bounds to
        // place itself against.
        return std::make_unique<Menu>(*this, s, layout.bounds());
    }

private:
    static constexpr float line_height = 1.3f;
    static constexpr float spacing = 4.0f; // between the text and the handle

    // Per-instance state kept between frames. font and size are copies of what arrange resolved.
    struct DropdownState final : StateBase {
        bool open = false;
        bool hovered = false;
        std::optional<std::size_t> highlighted;
        float menu_offset = 0.0f; // scroll of a menu taller than the window
        FontFace font;
        float size = 16.0f;
    };

    class Menu final : public PopupWidget<M> {
    public:
        Menu(Dropdown& dropdown, DropdownState& state, Rect field)
            : dropdown_(dropdown), state_(state), field_(field) {}

        float item_height() const {
            // An item is as tall as the field, so the menu's rows match the field's height.
            return state_.size * line_height + dropdown_.padding_.vertical();
        }
        float border() const { return dropdown_.menu_style_.border.width; }
        float content_height() const {
            // Full height of all items plus top and bottom border; its excess over the visible
            // height is the scroll range.
            return item_height() * float(dropdown_.options_.size()) + 2.0f * border();
        }

        LayoutNode arrange(LayoutContext&, Size window) override {
            Rect r = dropdown_menu_bounds(field_, dropdown_.options_.size(), item_height(),
                                          border(), window);
            // Re-clamping on every layout keeps the scroll valid when the window or option count
            // changes, and pins it at zero when everything fits.
            state_.menu_offset =
                std::clamp(state_.menu_offset, 0.0f, std::max(content_height() - r.height, 0.0f));
            LayoutNode node = LayoutNode::leaf(r.size());
            node.move_to(r.position());
            return node;
        }
        std::optional<std::size_t> option_at(Layout layout, PointerState pointer) const {
            Rect r = layout.bounds();
            if (!pointer.is_over(r)) {
                return std::nullopt;
            }
            // The pointer's y becomes a distance into the item list, past the top border and plus
            // the scroll. Worked: items 22.3 high, border 1, offset 0, pointer 30 below the menu
            // top gives y = 29, index 1.3, so option 1.
            float y = pointer.position->y - r.y - border() + state_.menu_offset;
            float index = y / item_height();
            // Also rejects NaN and the infinities of a zero item height.
            if (!(index >= 0.0f && index < float(dropdown_.options_.size()))) {
                return std::nullopt;
            }
            return static_cast<std::size_t>(index);
        }
        void paint(Painter& painter, const PaintContext& context, Layout layout,
                   PointerState) const override {
            const MenuStyle& look = dropdown_.menu_style_;
            Rect r = layout.bounds();
            painter.fill_box({r, look.border, look.shadow}, look.background);
            // Rows are clipped to the inside of the border so scrolled rows don't paint over it.
            Rect inner = r.expanded(-border());
            painter.with_clip_layer(inner, [&] {
                float h = item_height();
                for (std::size_t i = 0; i < dropdown_.options_.size(); ++i) {
                    // Each row is shifted up by the scroll. Rows wholly outside the visible area
                    // are skipped.
                    Rect item{inner.x, inner.y + float(i) * h - state_.menu_offset, inner.width, h};
                    if (!item.intersects(inner)) {
                        continue;
                    }
                    bool lit = state_.highlighted == i;
                    if (lit) {
                        painter.fill_box({item, {}, {}}, look.selected_background);
                    }
                    TextRun run;
                    run.text = dropdown_.options_[i];
                    run.font = state_.font;
                    run.size = state_.size;
                    run.line_height = state_.size * line_height;
                    run.position = {item.x + dropdown_.padding_.left, item.y + h / 2.0f};
                    run.vertical = Alignment::Centre;
                    run.colour = lit ? look.selected_text_colour : look.text_colour;
                    painter.fill_text(run, inner.intersection(context.viewport));
                }
            });
        }
        void handle_event(const UiEvent& event, Layout layout, PointerState pointer,
                          EventSink<M>& sink) override {
            Rect r = layout.bounds();
            switch (event.kind) {
            case EventKind::PointerMoved:
            case EventKind::FingerMoved:
                // Moving off every item keeps the last highlight instead of clearing it.
                if (auto i = option_at(layout, pointer); i && i != state_.highlighted) {
                    state_.highlighted = i;
                    sink.request_redraw();
                }
                break;
            case EventKind::ButtonPressed:
            case EventKind::FingerPressed:
                // A message is published only for a press on an item; the menu closes either way.
                if (auto i = option_at(layout, pointer)) {
                    sink.publish(dropdown_.on_select_(*i));
                }
                // A press outside closes the menu and goes no further.
                state_.open = false;
                sink.capture();
                sink.request_redraw();
                break;
            case EventKind::WheelScrolled:
                if (pointer.is_over(r)) {
                    // Line-based wheel steps scroll one item per line, and pixel steps are used as
                    // they are. Subtracting means a positive y lowers the offset, toward the first
                    // item.
                    float dy = event.wheel.unit == WheelDelta::Unit::Lines
                                   ? event.wheel.y * item_height()
                                   : event.wheel.y;
                    state_.menu_offset = std::clamp(state_.menu_offset - dy, 0.0f,
                                                    std::max(content_height() - r.height, 0.0f));
                    sink.capture();
                    sink.request_redraw();
                }
                break;
            case EventKind::KeyPressed:
                // Other keys are ignored and stay uncaptured.
                if (event.key.key.is(NamedKey::Escape)) {
                    state_.open = false;
                    sink.capture();
                    sink.request_redraw();
                }
                break;
            default:
                break;
            }
        }
        CursorShape cursor_shape(Layout layout, PointerState pointer) const override {
            return option_at(layout, pointer) ? CursorShape::PointingHand : CursorShape::None;
        }

    private:
        // References, not copies: changes to highlight, scroll and the open flag land in the
        // dropdown's own state.
        Dropdown& dropdown_;
        DropdownState& state_;
        Rect field_;
    };

    std::vector<std::string> options_;
    std::optional<std::size_t> selected_;
    // Turns a chosen option index into the message to publish.
    std::function<M(std::size_t)> on_select_;
    std::string placeholder_;
    std::optional<float> text_size_;
    std::optional<FontFace> font_;
    Padding padding_ = Padding::symmetric(4.0f, 8.0f);
    float handle_size_ = 8.0f;
    SizeRule width_ = SizeRule::shrink();
    // When empty, default_dropdown_style is used.
    DropdownStyleFn style_;
    MenuStyle menu_style_;
};

template <class M>
Dropdown<M> dropdown(std::vector<std::string> options, std::optional<std::size_t> selected,
                     std::function<M(std::size_t)> on_select) {
    return Dropdown<M>(std::move(options), selected, std::move(on_select));
}

} // namespace platform::gui
