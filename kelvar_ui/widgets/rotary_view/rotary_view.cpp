/*
 * Draws the rotary view and turns microphone drags into distance and spread edits. paint and
 * handle_event both take their layout from geometry, which returns the geometry frozen at the
 * press while a drag is held. The drawing therefore stays put while the edits it sends change the
 * options it is rebuilt with, and the release clears the frozen copy. The microphone positions
 * feed point_drag's hit testing, and the handle state kept there picks the hover ring and the
 * cursor. Without both parameters the view ignores events and paints grey dots.
 */
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "kelvar_ui/widgets/point_drag/handle_look.hpp"
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"

#include <cmath>

namespace kelvar_ui::widgets::rotary_view {

using namespace platform::gui;
using point_drag::PointDragOutcome;

namespace {

constexpr float kRotorRadius_m = 0.15f;
constexpr float kDrumRadius_m = 0.05f;
constexpr float kBackLine_m = 0.26f; // the cabinet's back, behind the rotor
constexpr float kRingRadius = 9.0f;
constexpr float kRingAlpha = 0.6f;
constexpr float kMicrophoneRadius = 5.0f;
constexpr float kIdleMicrophoneRadius = 4.0f;
constexpr float kTipRadius = 3.0f;
constexpr int kCircleSteps = 48;

} // namespace

RotaryGeometry RotaryView::geometry(const RotaryViewState& state, const Rect& bounds) const {
    // A frozen copy takes precedence over the bounds and options until the release.
    if (state.frozen) {
        return *state.frozen;
    }
    return rotary_geometry(bounds, options_.distance_m, options_.spread_deg);
}

void RotaryView::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                       Layout layout, PointerState) const {
    const auto& s = state.as<RotaryViewState>();
    const Rect bounds = layout.bounds();
    const RotaryGeometry g = geometry(s, bounds);
    const Colour colour = options_.colour;
    const Point rotor{g.cx, g.cy};

    theme::paint_display_panel(painter, bounds);
    // The cabinet's back is a 1-pixel line centred kBackLine_m behind the rotor and spanning the
    // full 2b height; for Init it lies at about 100.72 - 26.42 = 74.3.
    theme::fill_rect(
        painter,
        {g.cx - kBackLine_m * g.scale - 0.5f, g.cy - g.b * g.scale, 1.0f, 2.0f * g.b * g.scale},
        theme::BORDER);
    const std::array<Point, 2> mics = microphones(g, options_.distance_m, options_.spread_deg);
    for (std::size_t k = 0; k < mics.size(); ++k) {
        theme::stroke_line(painter, colour.with_alpha(0.25f), rotor, mics[k], 1.0f);
        // Display-only views draw a smaller grey dot with no ring and skip the handle state.
        if (!interactive()) {
            theme::fill_circle(painter, theme::TEXT_SECONDARY, mics[k].x, mics[k].y,
                               kIdleMicrophoneRadius);
            continue;
        }
        if (point_drag::handle_active(s.handle, k)) {
            point_drag::paint_handle_ring(painter, mics[k], colour, kRingRadius, kRingAlpha);
        }
        theme::fill_circle(painter, colour, mics[k].x, mics[k].y, kMicrophoneRadius);
    }
    theme::polar_curve_path(painter, colour.with_alpha(0.8f), 0, kCircleSteps, rotor,
                            kRotorRadius_m * g.scale, 1.5f);
    theme::polar_curve_path(painter, colour.with_alpha(0.5f), 0, kCircleSteps, rotor,
                            kDrumRadius_m * g.scale, 1.5f);
    // Options can carry any phases, so a non-finite horn or drum hides both pointers rather than
    // placing a tip at a bad angle.
    if (const auto& phases = options_.rotor_phases;
        phases && std::isfinite(phases->horn) && std::isfinite(phases->drum)) {
        const Point horn = rotor_tip(g, phases->horn, kRotorRadius_m);
        theme::stroke_line(painter, colour, rotor, horn, 2.5f);
        theme::fill_circle(painter, colour, horn.x, horn.y, kTipRadius);
        const Point drum = rotor_tip(g, phases->drum, kDrumRadius_m);
        theme::stroke_line(painter, colour.with_alpha(0.7f), rotor, drum, 2.0f);
        theme::fill_circle(painter, colour.with_alpha(0.7f), drum.x, drum.y, kTipRadius);
    }
    // The 2-pixel centre dot is drawn last, so it sits above both pointers.
    theme::fill_circle(painter, colour, g.cx, g.cy, 2.0f);
}

void RotaryView::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                              PointerState pointer, EventSink<ParamEdit>& sink) {
    // Display-only views capture nothing and send no edits.
    if (!interactive()) {
        return;
    }
    auto& s = state.as<RotaryViewState>();
    const Rect bounds = layout.bounds();
    // Hit testing uses the same geometry that is frozen on a press, so the grabbed microphone and
    // the frozen frame match.
    const RotaryGeometry g = geometry(s, bounds);
    const std::array<Point, 2> mics = microphones(g, options_.distance_m, options_.spread_deg);
    const PointDragOutcome outcome =
        point_drag::drag_points(s.handle, event, pointer, bounds, mics, sink.now());

    switch (outcome.kind) {
    case PointDragOutcome::Kind::Pressed:
        // grab opens gestures for distance as held index 0 and spread as index 1, which is the
        // order the Dragged case reads back.
        s.frozen = g;
        s.held.grab(sink, std::uint8_t(outcome.index),
                    {*options_.distance_param, *options_.spread_param});
        break;
    case PointDragOutcome::Kind::Dragged: {
        // Either microphone stands for both settings.
        const MicrophoneSetting setting = microphone_setting(g, outcome.position);
        if (const ParamHandle* distance = s.held.param(0)) {
            point_drag::set_gesture_plain(sink.messages(), *distance, setting.distance_m);
        }
        if (const ParamHandle* spread = s.held.param(1)) {
            point_drag::set_gesture_plain(sink.messages(), *spread, setting.spread_deg);
        }
        break;
    }
    case PointDragOutcome::Kind::Released:
        // Clearing the frozen copy lets the next paint refit the drawing to the new values.
        s.frozen.reset();
        s.held.release(sink);
        break;
    case PointDragOutcome::Kind::DoubleClicked:
        // A double click on either microphone resets both settings.
        reset_to_default_float(sink.messages(), *options_.distance_param);
        reset_to_default_float(sink.messages(), *options_.spread_param);
        break;
    case PointDragOutcome::Kind::HoverChanged:
    case PointDragOutcome::Kind::Nothing:
        break;
    }
    // Every outcome is acknowledged, including Nothing and HoverChanged.
    point_drag::acknowledge(outcome, sink);
}

CursorShape RotaryView::cursor_shape(const WidgetState& state, Layout, PointerState) const {
    if (!interactive()) {
        // Display-only views show no cursor change.
        return CursorShape::None;
    }
    return point_drag::handle_cursor(state.as<RotaryViewState>().handle);
}

} // namespace kelvar_ui::widgets::rotary_view
