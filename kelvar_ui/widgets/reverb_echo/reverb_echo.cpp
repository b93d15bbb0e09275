/*
 * Draws the reverb echo view and turns pointer input into pre-delay edits. paint lays the display
 * panel, the time grid and the centre line, then the mirrored bars, the labels, and the pre-delay
 * line with its handle. The bars are taken from the state's frame cache, keyed by EchoBarsKey and
 * the plot's rect, and drawn from the state's profile cache. handle_event and cursor_shape share
 * one gate: with no pre-delay parameter and no drag held, input is ignored and no cursor shows. A
 * press grabs the parameter, drags set it from x, a release closes the gesture and a double click
 * resets it.
 */
#include "kelvar_ui/widgets/reverb_echo/reverb_echo.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/point_drag/handle_look.hpp"
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"
#include "kelvar_ui/widgets/reverb_echo/echo_geometry.hpp"

#include <array>
#include <span>

namespace kelvar_ui::widgets::reverb_echo {

using namespace platform::gui;
using point_drag::PointDragOutcome;

namespace {

constexpr float kBarAlpha = 0.85f;
constexpr float kPreDelayLineAlpha = 0.5f;

// A grid line at a fraction of the plot's width; on the two-second axis, 0.25, 0.5 and 0.75 fall
// at 0.5, 1.0 and 1.5 s, as the labels read.
struct GridLine {
    float at;
    const char* label;
};
constexpr GridLine kGrid[] = {{0.25f, "0.5 s"}, {0.5f, "1.0 s"}, {0.75f, "1.5 s"}};

} // namespace

// L sits near the top right of the plot and R 22 px above its bottom. Each grid time is centred on
// its line, 8 px above the plot's bottom, and is added as one axis group.
effect_view::ViewLabels echo_labels(const EchoLayout& layout, const Rect& bounds,
                                    Colour left_colour, Colour right_colour) {
    const PlotArea& plot = layout.plot;
    effect_view::ViewLabels labels(bounds);
    labels.add({"L", Alignment::End, {plot.right() - 4.0f, plot.y + 8.0f}, left_colour});
    labels.add({"R", Alignment::End, {plot.right() - 4.0f, plot.bottom() - 22.0f}, right_colour});
    std::vector<effect_view::ViewLabel> times;
    for (const GridLine& g : kGrid) {
        times.push_back({g.label,
                         Alignment::Centre,
                         {plot.x + plot.width * g.at, plot.bottom() - 8.0f},
                         theme::TEXT_DIM});
    }
    labels.add_axis(std::move(times));
    return labels;
}

void ReverbEcho::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                       Layout layout, PointerState) const {
    const auto& s = state.as<ReverbEchoState>();
    const Rect bounds = layout.bounds();
    const EchoLayout l = EchoLayout::of(bounds);
    const PlotArea& plot = l.plot;

    theme::paint_display_panel(painter, bounds);
    for (const GridLine& g : kGrid) {
        const float x = plot.x + plot.width * g.at;
        // Each grid line is 1 px wide and centred on x; with a 480 px plot at x 28, the 0.5 s line
        // covers 147.5 to 148.5.
        theme::fill_rect(painter, {x - 0.5f, plot.y, 1.0f, plot.height}, theme::SURFACE_DARK);
    }
    theme::fill_rect(painter, {plot.x, l.centre_y - 0.5f, plot.width, 1.0f}, theme::SURFACE);

    const EchoSettings settings = echo_settings();
    // The key rounds the pre-delay to whole milliseconds, so a move of less than a step keeps the
    // cached bars.
    const EchoBarsKey bars_key{settings.key(), options_.left_colour, options_.right_colour};
    painter.draw_frame(s.bars.frame(bars_key, plot.rect(), [&](ShapeFrame& frame) {
        // The profile cache is asked with the same settings whose key the frame uses, and each
        // channel's bars become one path.
        const EchoBars bars = echo_bars(s.profile.profile(settings), l);
        ShapePath up;
        for (const Rect& bar : bars.left) {
            up.rectangle(bar);
        }
        ShapePath down;
        for (const Rect& bar : bars.right) {
            down.rectangle(bar);
        }
        // A silent profile yields no bars, and an empty path is not filled.
        if (!up.empty()) {
            frame.fill(std::move(up), options_.left_colour.with_alpha(kBarAlpha));
        }
        if (!down.empty()) {
            frame.fill(std::move(down), options_.right_colour.with_alpha(kBarAlpha));
        }
    }));

    echo_labels(l, bounds, options_.left_colour, options_.right_colour).paint(painter, bounds);

    // The line is drawn whether or not the parameter is present. It is 1 px wide and centred on
    // the handle, so at 0 s with the plot at x 28 it covers 27.5 to 28.5.
    const Point handle = pre_delay_handle(l, options_.pre_delay_s);
    theme::fill_rect(painter, {handle.x - 0.5f, plot.y, 1.0f, plot.height},
                     theme::TEXT_SECONDARY.with_alpha(kPreDelayLineAlpha));
    if (options_.pre_delay_param) {
        // Point 0 is the only handle.
        const bool active = s.held.held() || point_drag::handle_active(s.handle, 0);
        point_drag::paint_point_handle(painter, handle, options_.left_colour, active);
    }
}

void ReverbEcho::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                              PointerState pointer, EventSink<ParamEdit>& sink) {
    auto& s = state.as<ReverbEchoState>();
    // A drag held from a view that had the handle still ends here.
    if (!options_.pre_delay_param && !s.held.held()) {
        return;
    }
    const EchoLayout l = EchoLayout::of(layout.bounds());
    std::array<Point, 1> points{pre_delay_handle(l, options_.pre_delay_s)};
    // Without the parameter, no handle is offered, so no new press can start a drag, but a held
    // drag still gets its moves and its release.
    const std::span<const Point> handles =
        options_.pre_delay_param ? std::span<const Point>(points) : std::span<const Point>();
    const PointDragOutcome outcome =
        point_drag::drag_points(s.handle, event, pointer, layout.bounds(), handles, sink.now());

    switch (outcome.kind) {
    case PointDragOutcome::Kind::Pressed:
        // The parameter is kept in the held handle at index 0, so later Dragged and Released
        // outcomes still reach it after the options lose it.
        s.held.grab(sink, 0, {*options_.pre_delay_param});
        break;
    case PointDragOutcome::Kind::Dragged:
        // The parameter grabbed at the press.
        if (const ParamHandle* pre_delay = s.held.param(0)) {
            // With a 480 px plot at x 28, x 52 gives 2 x 24 / 480 = 0.1 s, and a pointer left of
            // the plot gives 0.
            point_drag::set_gesture_plain(sink.messages(), *pre_delay,
                                          pre_delay_at(l, outcome.position.x));
        }
        break;
    case PointDragOutcome::Kind::Released:
        s.held.release(sink);
        break;
    case PointDragOutcome::Kind::DoubleClicked:
        reset_to_default_float(sink.messages(), *options_.pre_delay_param);
        break;
    case PointDragOutcome::Kind::HoverChanged:
    case PointDragOutcome::Kind::Nothing:
        break;
    }
    point_drag::acknowledge(outcome, sink);
}

// This uses the same gate as handle_event; otherwise the drag state picks the cursor.
CursorShape ReverbEcho::cursor_shape(const WidgetState& state, Layout, PointerState) const {
    const auto& s = state.as<ReverbEchoState>();
    if (!options_.pre_delay_param && !s.held.held()) {
        return CursorShape::None;
    }
    return point_drag::handle_cursor(s.handle);
}

} // namespace kelvar_ui::widgets::reverb_echo
