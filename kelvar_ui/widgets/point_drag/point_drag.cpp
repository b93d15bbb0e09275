#include "kelvar_ui/widgets/point_drag/point_drag.hpp"

namespace kelvar_ui::widgets::point_drag {

using platform::gui::ClickKind;
using platform::gui::CursorShape;
using platform::gui::EventKind;
using platform::gui::MouseButton;
using platform::gui::PointerState;
using platform::gui::Rect;
using platform::gui::TimePoint;
using platform::gui::UiEvent;
using Outcome = PointDragOutcome;

std::optional<std::size_t> pick_handle(std::span<const Point> handles, Point p) {
    std::optional<std::size_t> picked;
    float nearest = 0.0f;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A NaN distance fails both comparisons, so such a handle is never picked.
        const float d = platform::gui::distance(handles[i], p);
        if (d <= kHandleReach && (!picked || d < nearest)) {
            picked = i;
            nearest = d;
        }
    }
    return picked;
}

namespace {

// The hover after the pointer came to p (moved there, or the handles moved
// under it).
Outcome follow_hover(PointDragState& state, const Rect& bounds, std::span<const Point> handles,
                     Point p) {
    const bool was_hovered = state.hovered;
    const std::optional<std::size_t> k = pick_handle(handles, p);
    if (!k) {
        state.hovered = false;
        return was_hovered ? Outcome::hover_changed() : Outcome::nothing();
    }
    const bool now_hovered = bounds.contains(p);
    const bool moved_on = state.hovered_index != *k;
    state.hovered = now_hovered;
    state.hovered_index = *k;
    if (now_hovered ? (!was_hovered || moved_on) : was_hovered) {
        return Outcome::hover_changed();
    }
    return Outcome::nothing();
}

// The hover kept from before the press is stale by the release: the handle
// may have stayed behind the pointer at its range's end, or the list may
// have changed shape under the drag. It is taken afresh where the pointer
// is (none without a position).
Outcome release(PointDragState& state, const Rect& bounds, std::span<const Point> handles,
                PointerState pointer) {
    if (!state.dragging) {
        return Outcome::nothing();
    }
    state.dragging = false;
    if (pointer.available()) {
        follow_hover(state, bounds, handles, *pointer.position);
    } else {
        state.hovered = false;
    }
    return Outcome::released(state.dragged);
}

Outcome press(PointDragState& state, std::span<const Point> handles, Point p, TimePoint now) {
    const std::optional<std::size_t> k = pick_handle(handles, p);
    if (!k) {
        return Outcome::nothing();
    }
    state.last_click = ClickKind::classify(p, MouseButton::Left, now, state.last_click);
    if (state.last_click->kind == ClickKind::Double) {
        return Outcome::double_clicked(*k);
    }
    state.dragging = true;
    state.dragged = *k;
    return Outcome::pressed(*k);
}

} // namespace

Outcome drag_points(PointDragState& state, const UiEvent& event, PointerState pointer,
                    const Rect& bounds, std::span<const Point> handles, TimePoint now) {
    // Ending a drag needs no position: a release (or a press standing in for a
    // lost release) outside the window must not leave the gesture open.
    if (event.is_release(MouseButton::Left) ||
        (event.is_press(MouseButton::Left) && state.dragging)) {
        return release(state, bounds, handles, pointer);
    }
    if (event.kind == EventKind::PointerLeft) {
        if (state.hovered && !state.dragging) {
            state.hovered = false;
            return Outcome::hover_changed();
        }
        return Outcome::nothing();
    }
    if (!pointer.available()) {
        return Outcome::nothing();
    }
    const Point p = *pointer.position;
    switch (event.kind) {
    case EventKind::PointerMoved:
        if (state.dragging) {
            return Outcome::dragged(state.dragged, p);
        }
        return follow_hover(state, bounds, handles, p);
    case EventKind::LayoutChanged:
        // The view was rebuilt under a still pointer: the handles may have
        // moved to or from it. A drag only follows real motion.
        if (state.dragging) {
            return Outcome::nothing();
        }
        return follow_hover(state, bounds, handles, p);
    case EventKind::ButtonPressed:
        if (event.button == MouseButton::Left) {
            return press(state, handles, p, now);
        }
        return Outcome::nothing();
    default:
        return Outcome::nothing();
    }
}

bool handle_active(const PointDragState& state, std::size_t k) {
    if (state.dragging) {
        return state.dragged == k;
    }
    return state.hovered && state.hovered_index == k;
}

CursorShape handle_cursor(const PointDragState& state) {
    if (state.dragging) {
        return CursorShape::GrabbingHand;
    }
    return state.hovered ? CursorShape::OpenHand : CursorShape::None;
}

} // namespace kelvar_ui::widgets::point_drag
