/*
 * Draws and edits the Filter panel. paint draws the panel, a 0 dB line, a cutoff marker and the
 * cached response curve, then the handle when a cutoff parameter is set. handle_event passes
 * pointer events to drag_points with the single handle and turns the outcome into parameter edits.
 * A press grabs cutoff and resonance and records the anchors, drags set cutoff from x and
 * resonance from the rise, a release ends the grab, and a double click resets both. The drawn
 * values come from Options, so edits appear only after the view is rebuilt.
 */
#include "kelvar_ui/widgets/filter_response/filter_response.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"
#include "kelvar_ui/widgets/point_drag/handle_look.hpp"
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvar_ui::widgets::filter_response {

using namespace platform::gui;
using effect_view::PlotArea;
using point_drag::PointDragOutcome;

namespace {

constexpr float kInset = 8.0f;
constexpr float kCurveWidth = 1.75f;
constexpr float kFillAlpha = 0.12f;
// Vertical travel that covers the whole resonance range.
constexpr float kResonanceTravel = 160.0f;

} // namespace

void FilterResponse::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                           Layout layout, PointerState) const {
    const auto& s = state.as<FilterResponseState>();
    const Rect bounds = layout.bounds();
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    const FilterCurveValues values = this->values();

    theme::paint_display_panel(painter, bounds);
    // 0 dB sits a fifth down the +12 .. -48 dB axis.
    theme::fill_rect(painter, {plot.x, plot.y + 0.2f * plot.height - 0.5f, plot.width, 1.0f},
                     theme::SURFACE_DARK);
    const float cutoff_x = effect_view::frequency_x(plot.x, plot.width, values.cutoff_hz);
    theme::fill_rect(painter, {cutoff_x - 0.5f, plot.y, 1.0f, plot.height}, theme::SURFACE);

    // The cache is keyed on both values and colour, so a change in either one redraws the curve.
    const FilterCurveKey key{values, options_.colour};
    painter.draw_frame(
        s.curve.frame(key, plot.rect().expanded(kCurveWidth), [&](ShapeFrame& frame) {
            const std::vector<Point> points = filter_curve(values, plot);
            effect_view::add_column_fill(frame, points, plot.bottom(),
                                         options_.colour.with_alpha(kFillAlpha));
            effect_view::add_curve(frame, points, options_.colour, kCurveWidth);
        }));

    if (options_.cutoff_param) {
        point_drag::paint_point_handle(painter, filter_handle(values, plot), options_.colour,
                                       point_drag::handle_active(s.handle, 0));
    }
}

void FilterResponse::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                                  PointerState pointer, EventSink<ParamEdit>& sink) {
    // A display-only view ignores events, so no gesture begins and nothing is acknowledged.
    if (!options_.cutoff_param) {
        return;
    }
    auto& s = state.as<FilterResponseState>();
    const Rect bounds = layout.bounds();
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    // The handle is recomputed from the shown values on each event, so hit testing follows where
    // paint placed it.
    const std::array<Point, 1> handles{filter_handle(values(), plot)};
    const PointDragOutcome outcome =
        point_drag::drag_points(s.handle, event, pointer, bounds, handles, sink.now());

    switch (outcome.kind) {
    case PointDragOutcome::Kind::Pressed:
        // Slot 0 is the cutoff and slot 1 the resonance. Drags read them back through held.param,
        // so they keep editing what was grabbed at the press.
        s.held.grab(sink, 0, {*options_.cutoff_param, options_.resonance_param});
        // Without a pointer position, the anchor falls back to 0.
        s.anchor_y = pointer.available() ? pointer.position->y : 0.0f;
        // A missing resonance parameter starts from 0.
        s.anchor_resonance = options_.resonance_param.parameter
                                 ? options_.resonance_param.parameter->base_normalized_value()
                                 : 0.0f;
        break;
    case PointDragOutcome::Kind::Dragged:
        // The parameters grabbed at the press, whatever the view holds now.
        if (const ParamHandle* cutoff = s.held.param(0)) {
            // x is mapped to 0..1 across the plot and clamped, so dragging past either end gives
            // 20 Hz or 20 kHz. column_frequency(across, 1) is 20 x 1000^across, so a third across
            // gives 200 Hz.
            const float across = clamp_unit((outcome.position.x - plot.x) / plot.width);
            point_drag::set_gesture_plain(sink.messages(), *cutoff,
                                          effect_view::column_frequency(across, 1.0f));
        }
        if (const ParamHandle* resonance = s.held.param(1)) {
            // Screen y grows downward, so moving up gives a positive rise. The sum is clamped, so
            // travel beyond 160 px leaves the resonance at 0 or 1.
            const float rise = (s.anchor_y - outcome.position.y) / kResonanceTravel;
            set_gesture_float(sink.messages(), *resonance, clamp_unit(s.anchor_resonance + rise));
        }
        break;
    case PointDragOutcome::Kind::Released:
        s.held.release(sink);
        break;
    case PointDragOutcome::Kind::DoubleClicked:
        // The cutoff is reset first, then the resonance, and neither needs a grab.
        reset_to_default_float(sink.messages(), *options_.cutoff_param);
        reset_to_default_float(sink.messages(), options_.resonance_param);
        break;
    case PointDragOutcome::Kind::HoverChanged:
    case PointDragOutcome::Kind::Nothing:
        break;
    }
    // This runs for every outcome kind, after any edits above.
    point_drag::acknowledge(outcome, sink);
}

CursorShape FilterResponse::cursor_shape(const WidgetState& state, Layout, PointerState) const {
    if (!options_.cutoff_param) {
        // Without a cutoff parameter there is no handle, so no hover or grab cursor is shown.
        return CursorShape::None;
    }
    return point_drag::handle_cursor(state.as<FilterResponseState>().handle);
}

} // namespace kelvar_ui::widgets::filter_response
