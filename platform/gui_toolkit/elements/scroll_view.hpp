/*
 * Lays out its content with unbounded height and shows it shifted up by an offset. That offset
 * lives in ScrollState, so it survives rebuilds, and it is clamped after each layout. Paint,
 * events, visit, cursor and popups reach the content through content_layout, which applies the
 * shift. scroll_geometry, recomputed from the laid-out content height on each paint and event,
 * places the rail and thumb. Events go to the content first, with the pointer hidden when it is
 * outside the view, over the bar or during a thumb drag; only an event the content did not capture
 * reaches the scrolling logic.
 */
#pragma once

// A vertical scroll view: content as tall as it likes, shown through the
// view's bounds at a scroll offset kept across rebuilds. The wheel scrolls
// (lines or pixels), the thumb drags, a press on the rail pages. While the
// content overflows, room for the scroll bar is kept at the right.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"

#include <algorithm>
#include <optional>

namespace platform::gui {

// Pixels the view moves for one wheel line.
inline constexpr float SCROLL_LINE_PIXELS = 40.0f;

// Rail and thumb in window coordinates, plus the largest allowed offset; a rail of zero height
// means no bar.
struct ScrollGeometry {
    Rect rail;
    Rect thumb;
    float max_offset = 0.0f;
};

// The bar for a viewport, a content height and an offset; no rail (zero
// size) while the content fits.
ScrollGeometry scroll_geometry(const Rect& viewport, float content_height, float offset,
                               const ScrollbarStyle& style);

template <class M>
class ScrollView final : public UiWidget<M> {
public:
    explicit ScrollView(Element<M> content) : content_(std::move(content)) {
        // The default width is derived from the content's preferred width; the default height
        // fills.
        width_ = SizeRule::shrink().enclose(content_->preferred_size().width);
    }

    ScrollView&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    ScrollView&& height(SizeRule r) {
        height_ = r;
        return std::move(*this);
    }
    ScrollView&& bar_style(ScrollbarStyle s) {
        bar_ = s;
        return std::move(*this);
    }

    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& parent,
                       LayoutContext& context) override {
        LayoutLimits limits = parent.width(width_).height(height_);
        auto content_limits = [&](float max_width) {
            return LayoutLimits{{0.0f, 0.0f}, {max_width, UNBOUNDED}};
        };
        LayoutNode child =
            content_->arrange(state.children[0], content_limits(limits.max.width), context);
        Size size = limits.resolve(width_, height_, child.size());
        // Overflowing content is laid out again, narrower by the bar plus its two margins (10 for
        // width 6 and margin 2), so the bar gets its own strip at the right.
        if (child.size().height > size.height) {
            float bar = bar_.width + 2.0f * bar_.margin;
            child = content_->arrange(state.children[0],
                                      content_limits(std::max(size.width - bar, 0.0f)), context);
        }
        ScrollState& s = state.as<ScrollState>();
        // Clamped to the new overflow, so content that shrank cannot leave the offset past its
        // end; 300 of content in a 100-high view keeps it within 0 to 200.
        s.offset = std::clamp(s.offset, 0.0f, std::max(child.size().height - size.height, 0.0f));
        return LayoutNode::with_children(size, {std::move(child)});
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        const ScrollState& s = state.as<ScrollState>();
        Rect b = layout.bounds();
        PaintContext inner = context;
        inner.viewport = context.viewport.intersection(b);
        // Content outside the view's bounds never sees the pointer, so rows scrolled out of sight
        // cannot react to it.
        PointerState inner_pointer = pointer.is_over(b) ? pointer : PointerState::unavailable();
        painter.with_clip_layer(b, [&] {
            content_->paint(state.children[0], painter, inner, content_layout(layout, s),
                            inner_pointer);
        });
        // Painted after the clipped content, so the bar lies on top; the thumb is highlighted
        // while dragged or while the pointer is over the rail.
        ScrollGeometry g = scroll_geometry(b, content_height(layout), s.offset, bar_);
        if (g.rail.height > 0.0f) {
            painter.fill_box({g.rail, {TRANSPARENT, 0.0f, CornerRadii::all(bar_.width / 2)}, {}},
                             bar_.rail);
            bool hot = s.grab.has_value() || pointer.is_over(g.rail);
            painter.fill_box({g.thumb, {TRANSPARENT, 0.0f, CornerRadii::all(bar_.width / 2)}, {}},
                             hot ? bar_.thumb_hot : bar_.thumb);
        }
    }
    StateType state_type() const override { return StateType::of<ScrollState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<ScrollState>();
    }
    std::vector<WidgetState> child_states() const override {
        std::vector<WidgetState> states;
        states.push_back(new_widget_state(content_.widget()));
        return states;
    }
    void reconcile(WidgetState& state) const override {
        reconcile_children(state.children, {&content_.widget()});
    }
    void visit(WidgetState& state, Layout layout, WidgetVisitor& visitor) override {
        content_->visit(state.children[0], content_layout(layout, state.as<ScrollState>()),
                        visitor);
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        ScrollState& s = state.as<ScrollState>();
        Rect b = layout.bounds();
        ScrollGeometry g = scroll_geometry(b, content_height(layout), s.offset, bar_);
        bool on_bar = g.rail.height > 0.0f && pointer.is_over(g.rail);
        // During a drag the content gets no pointer at all, so the moves that steer the thumb do
        // not hover rows.
        PointerState inner_pointer =
            pointer.is_over(b) && !on_bar && !s.grab ? pointer : PointerState::unavailable();
        content_->handle_event(state.children[0], event, content_layout(layout, s), inner_pointer,
                               sink);
        // Anything the content captured, such as a press, is not used for scrolling as well.
        if (sink.is_captured()) {
            return;
        }
        switch (event.kind) {
        case EventKind::WheelScrolled:
            if (pointer.is_over(b) && g.max_offset > 0.0f) {
                // Lines become pixels at SCROLL_LINE_PIXELS each, and a negative y scrolls down:
                // wheel_lines(0, -1) raises the offset by 40.
                float dy = event.wheel.unit == WheelDelta::Unit::Lines
                               ? event.wheel.y * SCROLL_LINE_PIXELS
                               : event.wheel.y;
                scroll_to(s, s.offset - dy, g.max_offset, sink);
                sink.capture();
            }
            break;
        case EventKind::ButtonPressed:
            if (event.button == MouseButton::Left && on_bar) {
                float y = pointer.position->y;
                if (g.thumb.contains(*pointer.position)) {
                    // Keeps where inside the thumb the press landed, so the thumb does not jump to
                    // put its top under the pointer.
                    s.grab = y - g.thumb.y;
                } else {
                    // A press on the rail pages towards the pointer.
                    float page = b.height * (y < g.thumb.y ? -1.0f : 1.0f);
                    // One page is the view's height; scroll_to clamps, so paging near either end
                    // stops there.
                    scroll_to(s, s.offset + page, g.max_offset, sink);
                }
                sink.capture();
                sink.request_redraw();
            }
            break;
        case EventKind::PointerMoved:
            if (s.grab && pointer.position) {
                float travel = g.rail.height - g.thumb.height;
                // The thumb's new top relative to the rail is scaled from travel to offset. With
                // the rail at y 2, grab 8 and the pointer at y 42, top is 32, half of a 64 travel,
                // giving offset 100 of 200. With no travel the offset is 0.
                float top = pointer.position->y - *s.grab - g.rail.y;
                float offset = travel > 0.0f ? top / travel * g.max_offset : 0.0f;
                scroll_to(s, offset, g.max_offset, sink);
                sink.capture();
            }
            break;
        case EventKind::ButtonReleased:
            if (event.button == MouseButton::Left && s.grab) {
                s.grab.reset();
                sink.capture();
                sink.request_redraw();
            }
            break;
        default:
            break;
        }
    }
    CursorShape cursor_shape(const WidgetState& state, Layout layout,
                             PointerState pointer) const override {
        const ScrollState& s = state.as<ScrollState>();
        PointerState inner =
            pointer.is_over(layout.bounds()) ? pointer : PointerState::unavailable();
        return content_->cursor_shape(state.children[0], content_layout(layout, s), inner);
    }
    Popup<M> popup(WidgetState& state, Layout layout) override {
        return content_->popup(state.children[0], content_layout(layout, state.as<ScrollState>()));
    }

private:
    struct ScrollState final : StateBase {
        float offset = 0.0f;
        std::optional<float> grab; // pointer y inside the thumb while dragging it
    };

    static Layout content_layout(Layout layout, const ScrollState& s) {
        return layout.child(0).shifted({0.0f, -s.offset});
    }
    static float content_height(Layout layout) { return layout.child(0).bounds().height; }
    // Clamps into 0 to max_offset and asks for a redraw only when the offset actually changes.
    static void scroll_to(ScrollState& s, float offset, float max_offset, EventSink<M>& sink) {
        float clamped = std::clamp(offset, 0.0f, max_offset);
        if (clamped != s.offset) {
            s.offset = clamped;
            sink.request_redraw();
        }
    }

    Element<M> content_;
    SizeRule width_;
    SizeRule height_ = SizeRule::fill();
    ScrollbarStyle bar_;
};

template <class M>
ScrollView<M> scroll_view(Element<M> content) {
    return ScrollView<M>(std::move(content));
}

} // namespace platform::gui
