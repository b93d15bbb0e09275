/*
 * Sizes, lays out and drives the zone bar. arrange measures each zone's texts into the widget
 * state, and every event and cursor query rebuilds the geometry from the bounds and those widths
 * before hit-testing. A press on a handle opens a drag gesture; later moves publish integer Sets
 * into it, and a left release or a lifted or lost finger closes it. A press or a wheel turn on a
 * channel box steps that zone's channel as a complete gesture of its own.
 */
#include "kelvar_ui/widgets/zone_bar.hpp"

namespace kelvar_ui::widgets {

using namespace platform::gui;

SizeRules ZoneBar::measure() const {
    return {SizeRule::fill(), SizeRule::fixed(height_)};
}

LayoutNode ZoneBar::arrange(WidgetState& state, const LayoutLimits& limits,
                            LayoutContext& context) {
    // Kept in the state because handle_event and cursor_shape get only the state, not the text
    // engine; before the first arrange the widths are empty and no channel box is placed.
    state.as<ZoneBarState>().widths = measure_texts(context.text);
    return LayoutNode::leaf(limits.resolve(SizeRule::fill(), SizeRule::fixed(height_), {}));
}

void ZoneBar::handle_event(WidgetState& widget_state, const UiEvent& event, Layout layout,
                           PointerState pointer, EventSink<ParamEdit>& sink) {
    ZoneBarState& s = widget_state.as<ZoneBarState>();
    const ZoneBarGeometry g = ZoneBarGeometry::of(*this, layout.bounds(), s.widths);
    // Finger events carry their own position; other events use the tracked pointer, which may be
    // absent.
    const std::optional<Point> p =
        event.is_finger() ? std::optional<Point>(event.position) : pointer.position;
    // Only button events are checked for the button; finger, move and wheel events count as left.
    const bool left =
        event.kind != EventKind::ButtonPressed && event.kind != EventKind::ButtonReleased
            ? true
            : event.button == MouseButton::Left;
    switch (event.kind) {
    case EventKind::ButtonPressed:
    case EventKind::FingerPressed: {
        if (!left || !p) {
            return;
        }
        const ZoneBarHit hit = zone_bar_hit(g, *p);
        if (hit.kind == ZoneBarHit::Kind::Handle) {
            s.drag.begin(sink, handles_[hit.index].param);
            s.dragged = hit.index;
            sink.request_redraw();
            sink.capture();
        } else if (hit.kind == ZoneBarHit::Kind::Channel) {
            const std::optional<Rect>& box = g.zones[hit.index].box;
            // Pressing the left half of the box steps down by one and the right half steps up; a
            // click wraps round past either end.
            const int step = box && p->x < box->x + box->width / 2.0f ? -1 : 1;
            step_zone_channel(sink.messages(), zones_, hit.index, step, true);
            sink.capture();
        }
        return;
    }
    case EventKind::ButtonReleased:
    case EventKind::FingerLifted:
    case EventKind::FingerLost:
        // Only an open handle drag is closed; a release after a channel click sends nothing more,
        // since that step already ended its gesture.
        if (left && s.dragging()) {
            s.drag.end(sink);
            sink.request_redraw();
            sink.capture();
        }
        return;
    case EventKind::PointerMoved:
    case EventKind::FingerMoved:
    case EventKind::LayoutChanged:
    case EventKind::PointerLeft:
        // LayoutChanged also retargets the drag from the current pointer position; PointerLeft
        // during a drag falls through and clears the hover instead.
        if (s.dragging() && p && event.kind != EventKind::PointerLeft) {
            if (s.dragged < handles_.size()) {
                const ParamHandle& param = handles_[s.dragged].param;
                if (const auto* integer = param.as_integer()) {
                    // Clamped first: dragging past the parameter's range sends nothing more.
                    const std::int32_t target =
                        integer->range().clamp(drag_target(g, s.dragged, p->x));
                    // Sent only when the note changes, so moves within one key publish nothing.
                    if (target != integer->base_value()) {
                        sink.publish(ParamEdit::set(param, integer->range().normalize(target)));
                    }
                }
            }
            // Captured even when the index names no handle or the parameter is not an integer, so
            // the drag keeps receiving the events.
            sink.capture();
            return;
        }
        // Finger moves never change the hover; leaving the widget resets it to no hit.
        if (event.kind != EventKind::FingerMoved) {
            const ZoneBarHit hover =
                p && event.kind != EventKind::PointerLeft ? zone_bar_hit(g, *p) : ZoneBarHit{};
            if (hover != s.hover) {
                s.hover = hover;
                sink.request_redraw();
            }
        }
        return;
    case EventKind::WheelScrolled:
        if (p && event.wheel.y != 0.0f) {
            const ZoneBarHit hit = zone_bar_hit(g, *p);
            if (hit.kind == ZoneBarHit::Kind::Channel) {
                // The wheel steps by one per event without wrapping, stopping at the range ends.
                step_zone_channel(sink.messages(), zones_, hit.index, event.wheel.y > 0.0f ? 1 : -1,
                                  false);
                sink.capture();
            }
        }
        return;
    default:
        return;
    }
}

CursorShape ZoneBar::cursor_shape(const WidgetState& widget_state, Layout layout,
                                  PointerState pointer) const {
    const ZoneBarState& s = widget_state.as<ZoneBarState>();
    // During a drag the resize cursor stays even when the pointer is off the handle or has no
    // position.
    if (s.dragging()) {
        return CursorShape::ResizeHorizontal;
    }
    if (!pointer.position) {
        return CursorShape::None;
    }
    const ZoneBarHit hit =
        zone_bar_hit(ZoneBarGeometry::of(*this, layout.bounds(), s.widths), *pointer.position);
    switch (hit.kind) {
    case ZoneBarHit::Kind::Handle:
        return CursorShape::ResizeHorizontal;
    case ZoneBarHit::Kind::Channel:
        return CursorShape::PointingHand;
    case ZoneBarHit::Kind::None:
        break;
    }
    return CursorShape::None;
}

} // namespace kelvar_ui::widgets
