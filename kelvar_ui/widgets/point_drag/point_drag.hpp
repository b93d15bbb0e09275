#pragma once

// The one pointer routine of the effect views' round handles. A view
// computes its handle points anew for every event (so a handle follows its
// parameter at once) and hands them to `drag_points`, which keeps the drag,
// the hover and the last click in a `PointDragState` inside the view's widget
// state and answers one `PointDragOutcome` per event. It never edits a
// parameter: the view maps the outcome to gestures (see plain_gesture.hpp),
// a capture and a redraw.

#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/cursor_shape.hpp"
#include "platform/gui_toolkit/event.hpp"
#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/pointer_state.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvar_ui::widgets::point_drag {

using platform::gui::Point;

// A handle is within reach of the pointer up to this distance, in pixels.
inline constexpr float kHandleReach = 10.0f;

struct PointDragState {
    bool dragging = false;
    std::size_t dragged = 0; // valid while dragging
    bool hovered = false;
    std::size_t hovered_index = 0; // valid while hovered
    std::optional<platform::gui::Click> last_click;
};

struct PointDragOutcome {
    enum class Kind : std::uint8_t {
        Pressed,       // a drag of `index` starts
        DoubleClicked, // a double click on `index`; no drag starts
        Dragged,       // the pointer moved to `position` while `index` is dragged
        Released,      // the drag of `index` is over
        HoverChanged,
        Nothing,
    };

    Kind kind = Kind::Nothing;
    std::size_t index = 0;
    Point position;

    friend bool operator==(const PointDragOutcome&, const PointDragOutcome&) = default;

    static PointDragOutcome pressed(std::size_t i) { return {Kind::Pressed, i, {}}; }
    static PointDragOutcome double_clicked(std::size_t i) { return {Kind::DoubleClicked, i, {}}; }
    static PointDragOutcome dragged(std::size_t i, Point p) { return {Kind::Dragged, i, p}; }
    static PointDragOutcome released(std::size_t i) { return {Kind::Released, i, {}}; }
    static PointDragOutcome hover_changed() { return {Kind::HoverChanged, 0, {}}; }
    static PointDragOutcome nothing() { return {}; }
};

// The handle under p: the first one within reach, or a later one that is
// strictly nearer and also within reach; none when no handle is in reach or
// p is not a number.
std::optional<std::size_t> pick_handle(std::span<const Point> handles, Point p);

// One event. `bounds` is the rectangle of the hover test (a press is not
// limited to it, so a handle on the view's edge can be caught from outside);
// `now` is the event's time for double-click detection. Only mouse events
// with an available pointer count, except the release, which ends a drag
// wherever the pointer is. A press that finds a drag under way (its release
// was lost) ends that drag with `Released` and starts nothing, so a view
// never begins a second gesture over an open one.
PointDragOutcome drag_points(PointDragState& state, const platform::gui::UiEvent& event,
                             platform::gui::PointerState pointer, const platform::gui::Rect& bounds,
                             std::span<const Point> handles, platform::gui::TimePoint now);

// What the event means to the toolkit once the view acted on the outcome:
// a press, a drag step, a release and a double click capture the event and
// ask for a redraw; a hover change only asks for a redraw.
template <class Sink>
void acknowledge(const PointDragOutcome& outcome, Sink& sink) {
    if (outcome.kind == PointDragOutcome::Kind::Nothing) {
        return;
    }
    if (outcome.kind != PointDragOutcome::Kind::HoverChanged) {
        sink.capture();
    }
    sink.request_redraw();
}

// Handle k is drawn active while it is dragged or, with no drag, hovered.
bool handle_active(const PointDragState& state, std::size_t k);

// Grabbing hand while dragging, open hand while a handle is hovered.
platform::gui::CursorShape handle_cursor(const PointDragState& state);

} // namespace kelvar_ui::widgets::point_drag
