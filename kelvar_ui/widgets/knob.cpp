/*
 * Sizes, lays out and drives the knob from input. handle_event rebuilds KnobGeometry from the
 * layout bounds on each event and routes the event to pointer_moved, pressed, released or wheel.
 * These keep all drag, hover and wheel progress in the per-widget KnobState and send edits, redraw
 * requests and capture through the sink. A press opens at most one of three trackers: the value
 * drag, the ring drag of a modulation amount, or a pending assignment press that turns into a ring
 * drag. pressed calls end_all first, so no earlier tracker or gesture stays open. cursor_shape
 * reads the same state to pick the cursor.
 */
#include "kelvar_ui/widgets/knob.hpp"

#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets {

using namespace platform::gui;

namespace {

// With kSweep, angle_of maps value 1 to 3.927 + 4.712 = 8.639 rad (495 degrees), past a full turn;
// sin and cos in point_at read it as 135 degrees.
constexpr float kStartAngle = 3.9269910f; // 225 degrees: value 0
constexpr float kSweep = 4.7123890f;      // 270 degrees
// size() adds these to the diameter when captioned: 36 becomes 48 x 54.
constexpr float kCaptionWidth = 12.0f;
constexpr float kCaptionHeight = 18.0f;
// on_ring accepts points this far either side of ring_radius: for diameter 36 the ring radius is
// 12, so 10.5 to 13.5 pixels from the centre.
constexpr float kRingReach = 1.5f;
// A vertical drag of this many pixels crosses the whole range.
constexpr float kDragTravel = 300.0f;
// Shift scales drag steps and non-choice wheel steps by this, so the whole range needs 1500 pixels
// instead of 300.
constexpr float kFineFactor = 0.2f;
// Normalized step per wheel line for continuous parameters, and for choice parameters with at most
// one variant.
constexpr float kWheelLine = 0.02f;
// A pending assignment press must sum more than this in |dx| + |dy| before it becomes a ring drag.
constexpr float kAssignDragDistance = 3.0f;

// The set function of the knob's kind.
void set_at(ParamEdits& out, const ParamHandle& param, double v) {
    if (param.as_choice()) {
        set_gesture_choice(out, param, v);
    } else {
        set_gesture_float(out, param, v);
    }
}

void reset(ParamEdits& out, const ParamHandle& param) {
    if (param.as_choice()) {
        reset_to_default_choice(out, param);
    } else {
        reset_to_default_float(out, param);
    }
}

// Each change goes out as its own set_once edit, with no begin or end around it; an empty list
// publishes nothing.
void publish_once(EventSink<ParamEdit>& sink, const std::vector<ParamChange>& changes) {
    for (const ParamChange& change : changes) {
        sink.publish(ParamEdit::set_once(change.handle, change.value));
    }
}

} // namespace

KnobGeometry KnobGeometry::of(const Rect& bounds, float diameter) {
    // Horizontally centred, but the centre sits diameter/2 below the top so the caption hangs
    // below: bounds (10, 20, 48, 54) with diameter 36 give centre (34, 38) and top 20.
    return {{bounds.x + bounds.width / 2.0f, bounds.y + diameter / 2.0f}, diameter, bounds.y};
}

Size KnobGeometry::size(float diameter, bool captioned) {
    if (!captioned) {
        return {diameter, diameter};
    }
    return {diameter + kCaptionWidth, diameter + kCaptionHeight};
}

Rect KnobGeometry::face_square() const {
    return {centre.x - diameter / 2.0f, top, diameter, diameter};
}

float KnobGeometry::angle_of(float value) {
    return kStartAngle + kSweep * value;
}

Point KnobGeometry::point_at(float angle, float radius) const {
    // Clockwise from straight up, with screen y growing downward: angle 0 gives (cx, cy - radius).
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

bool KnobGeometry::on_ring(Point p) const {
    return std::abs(distance(p, centre) - ring_radius()) <= kRingReach;
}

SizeRules Knob::measure() const {
    Size s = KnobGeometry::size(size_, captioned());
    // Fixed in both axes, so the layout never stretches or shrinks the knob.
    return {SizeRule::fixed(s.width), SizeRule::fixed(s.height)};
}

LayoutNode Knob::arrange(WidgetState&, const LayoutLimits&, LayoutContext&) {
    // Exactly its size, whatever the room; a diameter that is no length takes none.
    const Size s =
        KnobGeometry::size(std::isfinite(size_) && size_ > 0.0f ? size_ : 0.0f, captioned());
    return LayoutNode::leaf(s);
}

bool Knob::on_ring(const KnobGeometry& g, const std::optional<Point>& p) const {
    // A ring hit needs both an amount to drag and a ring to show it; a missing point, as after
    // PointerLeft, never counts.
    return ring_amount_ && mod_ring_ && p && g.on_ring(*p);
}

// Runs on every press and on disable, even when nothing is open; each gesture ends before its
// tracker.
void Knob::end_all(KnobState& s, EventSink<ParamEdit>& sink) const {
    s.drag_gesture.end(sink);
    s.drag.end();
    s.ring_gesture.end(sink);
    s.ring_drag.end();
    s.pending.end();
}

void Knob::disable(KnobState& s, EventSink<ParamEdit>& sink) const {
    end_all(s, sink);
    s.ring_hovered = false;
    // Redraw only when hover really changes.
    if (s.hovered) {
        s.hovered = false;
        sink.request_redraw();
    }
}

void Knob::pointer_moved(KnobState& s, const KnobGeometry& g, bool over,
                         const std::optional<Point>& p, bool moved,
                         EventSink<ParamEdit>& sink) const {
    if (over != s.hovered) {
        s.hovered = over;
        sink.request_redraw();
    }
    const bool ring = on_ring(g, p);
    if (ring != s.ring_hovered) {
        s.ring_hovered = ring;
        sink.request_redraw();
    }
    // Hover-only calls and events without a position stop here, so open drags stay open but do not
    // move.
    if (!p || !moved) {
        return;
    }
    const float fine = s.modifiers.shift ? kFineFactor : 1.0f;
    if (s.pending.active() && mod_assign_) {
        const DragDelta d = s.pending.delta(p->x, p->y);
        // The distance adds up over events: moves of (1, 1) then (2, 0) reach 4, more than 3, on
        // the second event.
        s.pending_distance += std::abs(d.dx) + std::abs(d.dy);
        if (s.pending_distance > kAssignDragDistance) {
            // The press turns into a drag of the modulation amount: the route
            // is made first, then the amount starts from 0 on a new route.
            const ParamHandle& amount = mod_assign_->amount;
            publish_once(sink, mod_assign_->drag_changes);
            // Without drag_changes the drag starts from the amount's shown value; otherwise it
            // starts from the normalized position of plain 0, on the route just made.
            s.ring_value = mod_assign_->drag_changes.empty() ? shown_normalized(amount)
                                                             : amount.plain_to_normalized(0.0f);
            s.ring_gesture.begin(sink, amount);
            s.ring_drag = std::move(s.pending);
        }
        // Captured even before the threshold, so the press keeps the pointer.
        sink.capture();
        return;
    }
    if (s.ring_drag.active()) {
        const DragDelta d = s.ring_drag.delta(p->x, p->y);
        // Upward movement (negative dy) raises the value: dy = -30 adds 0.1, or 0.02 with Shift,
        // clamped to [0, 1].
        s.ring_value = clamp_unit(s.ring_value + double(d.dy / -kDragTravel * fine));
        // With no parameter in the gesture the value still follows the drag, but nothing is
        // published.
        if (s.ring_gesture.param()) {
            sink.publish(ParamEdit::set(*s.ring_gesture.param(), s.ring_value));
        }
        sink.capture();
        return;
    }
    if (s.drag.active()) {
        const DragDelta d = s.drag.delta(p->x, p->y);
        s.drag_value = clamp_unit(s.drag_value + double(d.dy / -kDragTravel * fine));
        set_at(sink.messages(), param_, s.drag_value);
        sink.capture();
    }
}

void Knob::pressed(KnobState& s, const KnobGeometry& g, bool over, bool finger, Point p,
                   EventSink<ParamEdit>& sink) const {
    // A press while a drag is open means its release was lost: that drag ends here.
    end_all(s, sink);
    PointerControl& pointer = sink.pointer_control();
    // Assignment mode takes mouse presses over the knob or on its ring before any other case;
    // finger presses never start either ring path.
    if (!finger && mod_assign_ && (over || g.on_ring(p))) {
        s.pending = DragTracker::start(pointer, true, p.x, p.y);
        s.pending_distance = 0.0f;
        sink.request_redraw();
        sink.capture();
        return;
    }
    // Without assignment mode, a press on the ring opens the amount's gesture at once and drags
    // from its shown value.
    if (!finger && !mod_assign_ && on_ring(g, p)) {
        s.ring_gesture.begin(sink, *ring_amount_);
        s.ring_drag = DragTracker::start(pointer, true, p.x, p.y);
        s.ring_value = shown_normalized(*ring_amount_);
        sink.request_redraw();
        sink.capture();
        return;
    }
    if (!over) {
        return;
    }
    // Each press is classified against the previous one; a double click or Command-click resets
    // instead of starting a drag.
    s.last_press = ClickKind::classify(p, MouseButton::Left, sink.now(), s.last_press);
    if (s.modifiers.command() || s.last_press->kind == ClickKind::Double) {
        reset(sink.messages(), param_);
        sink.capture();
        return;
    }
    s.drag_gesture.begin(sink, param_);
    // Only a mouse drag asks the tracker to warp; a finger drag does not.
    s.drag = DragTracker::start(pointer, !finger, p.x, p.y);
    s.drag_value = shown_normalized(param_);
    sink.capture();
}

void Knob::released(KnobState& s, const KnobGeometry& g, const std::optional<Point>& p, bool over,
                    EventSink<ParamEdit>& sink) const {
    // Only one tracker is ended per release, in this order: ring drag, pending press, value drag.
    if (s.ring_drag.active()) {
        s.ring_gesture.end(sink);
        s.ring_drag.end();
    } else if (s.pending.active()) {
        // A press that never moved more than 3 pixels: a click.
        s.pending.end();
        // If mod_assign_ is gone by the release, the click publishes nothing.
        if (mod_assign_) {
            publish_once(sink, mod_assign_->click_changes);
        }
    } else if (s.drag.active()) {
        s.drag_gesture.end(sink);
        s.drag.end();
        s.hovered = over;
        sink.request_redraw();
        sink.capture();
        return;
    } else {
        // A release with nothing open neither redraws nor captures.
        return;
    }
    s.ring_hovered = on_ring(g, p);
    sink.request_redraw();
    sink.capture();
}

void Knob::wheel(KnobState& s, const WheelDelta& wheel, EventSink<ParamEdit>& sink) const {
    float delta = 0.0f;
    if (wheel.unit == WheelDelta::Unit::Pixels) {
        // Pixel deltas use the drag's scale. Line deltas on a choice move one variant per line: 5
        // variants give 0.25 per line.
        delta = wheel.y / kDragTravel;
    } else if (const auto* choice = param_.as_choice()) {
        const std::size_t variants = choice->variant_count();
        delta = variants > 1 ? wheel.y / float(variants - 1) : wheel.y * kWheelLine;
    } else {
        delta = wheel.y * kWheelLine;
    }
    // Shift makes the wheel finer only on non-choice parameters.
    if (!is_choice() && s.modifiers.shift) {
        delta *= kFineFactor;
    }
    sink.capture();
    if (!std::isfinite(delta)) {
        return;
    }
    // What does not reach the next step waits for the next wheel event; what
    // goes past either end of the range is not kept, so that turning back
    // moves at once.
    const double current = shown_normalized(param_);
    // The rest carries over: current 0.5, rest 0.01 and delta 0.02 give v = 0.53.
    const double v = clamp_unit(double(s.wheel_rest + delta) + current);
    ParamEdits step;
    set_at(step, param_, v);
    if (step.empty()) {
        // At an end, current 1.0 with delta 0.05 clamps v to 1.0 and leaves a rest of 0.
        s.wheel_rest = static_cast<float>(v - current);
        return;
    }
    // The step is wrapped in its own begin and end, so a wheel event is one complete gesture.
    sink.publish(ParamEdit::begin(param_));
    for (ParamEdit& e : step) {
        sink.publish(e);
    }
    sink.publish(ParamEdit::end(param_));
    s.wheel_rest = 0.0f;
}

void Knob::handle_event(WidgetState& widget_state, const UiEvent& event, Layout layout,
                        PointerState pointer, EventSink<ParamEdit>& sink) {
    KnobState& s = widget_state.as<KnobState>();
    if (disabled_) {
        disable(s, sink);
        return;
    }
    const Rect bounds = layout.bounds();
    const KnobGeometry g = KnobGeometry::of(bounds, size_);
    // Finger events carry their own position; other events use the pointer state's.
    std::optional<Point> p =
        event.is_finger() ? std::optional<Point>(event.position) : pointer.position;
    if (event.kind == EventKind::PointerLeft) {
        p.reset();
    }
    const bool over = p && bounds.contains(*p);
    switch (event.kind) {
    case EventKind::ModifiersChanged:
        s.modifiers = event.modifiers;
        return;
    case EventKind::PointerMoved:
    case EventKind::FingerMoved:
        pointer_moved(s, g, over, p, true, sink);
        return;
    case EventKind::LayoutChanged:
    case EventKind::PointerLeft:
        // Hover only: no movement to drag by.
        pointer_moved(s, g, over, p, false, sink);
        return;
    case EventKind::ButtonPressed:
        if (event.button == MouseButton::Left && p) {
            pressed(s, g, over, false, *p, sink);
        }
        return;
    case EventKind::FingerPressed:
        // No check is needed: finger events always set p from event.position.
        pressed(s, g, over, true, *p, sink);
        return;
    case EventKind::ButtonReleased:
        if (event.button == MouseButton::Left) {
            released(s, g, p, over, sink);
        }
        return;
    case EventKind::FingerLifted:
    case EventKind::FingerLost:
        released(s, g, p, over, sink);
        return;
    case EventKind::WheelScrolled:
        // The wheel is ignored during a value drag and when the pointer is not over the knob.
        if (!s.drag.active() && over) {
            wheel(s, event.wheel, sink);
        }
        return;
    default:
        return;
    }
}

CursorShape Knob::cursor_shape(const WidgetState& widget_state, Layout layout,
                               PointerState pointer) const {
    const KnobState& s = widget_state.as<KnobState>();
    if (disabled_) {
        return CursorShape::None;
    }
    const Rect bounds = layout.bounds();
    const KnobGeometry g = KnobGeometry::of(bounds, size_);
    const bool over = pointer.is_over(bounds);
    // Ring and pending warps are checked first. A warped value drag hides the cursor only when
    // none of the ring conditions below apply.
    if (s.ring_drag.warped() || s.pending.warped()) {
        return CursorShape::Hidden;
    }
    if (s.ring_drag.active() || (mod_assign_ && over) || on_ring(g, pointer.position)) {
        return CursorShape::ResizeVertical;
    }
    if (s.drag.warped()) {
        return CursorShape::Hidden;
    }
    if (s.drag.active() || over) {
        return CursorShape::PointingHand;
    }
    return CursorShape::None;
}

} // namespace kelvar_ui::widgets
