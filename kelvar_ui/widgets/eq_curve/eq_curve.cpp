/*
 * Paints and drives the EQ view. paint draws the panel, the grid and the labels eq_labels fits,
 * then, with a parameter group set, the summed curve through a FrameCache keyed on the nine band
 * values and the colour, so the points are computed anew only when one of those changes, and a
 * circle per band. handle_event recomputes the band handles from the current values on every
 * event, hands the pointer to point_drag, and turns its outcome into gestures: opened through
 * HeldHandle on a press, set on each drag, ended on release, and a reset on a double click.
 */
#include "kelvar_ui/widgets/eq_curve/eq_curve.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace kelvar_ui::widgets::eq_curve {

using namespace platform::gui;
using point_drag::PointDragOutcome;

namespace {

constexpr float kInset = 8.0f;
constexpr float kCurveWidth = 1.75f;
constexpr float kFillAlpha = 0.12f;
constexpr float kActiveRadius = 6.0f;
constexpr float kIdleRadius = 4.5f;
// The gain range the plot's height shows: the top edge is +24 dB, the middle 0 dB, the bottom -24
// dB; a 180 px plot gives 3.75 px per dB.
constexpr float kGainSpan_db = 48.0f;

// +12 dB a quarter down, -12 dB three quarters down, 0 dB halfway.
struct LevelLine {
    float at;
    const char* label;
};
// The 0 dB line is not listed here: paint_grid draws it separately and brighter.
constexpr LevelLine kLevels[] = {{0.25f, "+12"}, {0.75f, "-12"}};

// Every line is 1 px wide, centred on its position by the 0.5 offset.
void paint_grid(Painter& painter, const Rect& clip, const PlotArea& plot) {
    for (const effect_view::DecadeMark& g : effect_view::kDecadeMarks) {
        const float x = plot.x + plot.width * g.at;
        theme::fill_rect(painter, {x - 0.5f, plot.y, 1.0f, plot.height}, theme::SURFACE_DARK);
    }
    for (const LevelLine& l : kLevels) {
        const float y = plot.y + plot.height * l.at;
        theme::fill_rect(painter, {plot.x, y - 0.5f, plot.width, 1.0f}, theme::SURFACE_DARK);
    }
    // Drawn after the decade lines, so the 0 dB line lies over them where they cross.
    theme::fill_rect(painter, {plot.x, plot.y + 0.5f * plot.height - 0.5f, plot.width, 1.0f},
                     theme::SURFACE);
    // The paint's clip here is the view's bounds, which also serves as the labels' area.
    eq_labels(plot, clip).paint(painter, clip);
}

} // namespace

effect_view::ViewLabels eq_labels(const PlotArea& plot, const Rect& bounds) {
    effect_view::ViewLabels labels(bounds);
    // Each level's label sits just above its line, in the band up to the
    // line before it (the plot's top for +12, the 0 dB line for -12); the
    // decade marks keep under the -12 dB line.
    float band_top = plot.y;
    // Each label's anchor sits 7 px above its line, so its 8 px box spans y - 11 .. y - 3, 2.5 px
    // clear of the line's top edge. On a plot from 8 to 188, +12 dB is at 53 and its band is 8 ..
    // 52.5; -12 dB is at 143 and its band is 98.5 .. 142.5.
    for (const LevelLine& l : kLevels) {
        const float y = plot.y + plot.height * l.at;
        // On a tiny plot the band's height is held at 0 instead of going negative, so the label is
        // simply refused.
        const Rect band{plot.x, band_top, plot.width, std::max(0.0f, y - 0.5f - band_top)};
        labels.add({l.label, Alignment::Start, {plot.x + 4.0f, y - 7.0f}, theme::TEXT_DIM}, band);
        band_top = plot.y + 0.5f * plot.height + 0.5f;
    }
    // Under the -12 dB line.
    const float below_top = plot.y + plot.height * kLevels[1].at + 0.5f;
    // Labels centred 8 px above the bottom span bottom - 12 .. bottom - 4; on the plot above, 176
    // .. 184, inside the room 143.5 .. 188.
    labels.add_axis(effect_view::decade_labels(plot.x, plot.width, plot.bottom() - 8.0f),
                    {plot.x, below_top, plot.width, std::max(0.0f, plot.bottom() - below_top)});
    return labels;
}

EqCurveKey EqCurveKey::of(const EqSettings& s, Colour colour) {
    // The order must match EqCurveKey::settings; a change to any value or to the colour yields a
    // new key and redraws the curve.
    return {{s.low_cut_hz, s.low_freq_hz, s.low_gain_db, s.mid_freq_hz, s.mid_gain_db, s.mid_q,
             s.high_freq_hz, s.high_gain_db, s.high_cut_hz},
            colour};
}

void EqCurve::paint(const WidgetState& state, Painter& painter, const PaintContext&, Layout layout,
                    PointerState) const {
    const auto& s = state.as<EqCurveState>();
    const Rect bounds = layout.bounds();
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    theme::paint_display_panel(painter, bounds);
    paint_grid(painter, bounds, plot);
    if (!options_.eq) {
        return;
    }
    const EqSettings settings = eq_settings(*options_.eq);
    // The frame's rect is the plot widened by the stroke width, so a curve stroked along the
    // plot's edge stays inside it.
    painter.draw_frame(
        s.curve.frame(EqCurveKey::of(settings, options_.colour), plot.rect().expanded(kCurveWidth),
                      [&](ShapeFrame& frame) {
                          const std::vector<Point> points = eq_curve(settings, plot);
                          // The fill reaches from the curve to the 0 dB line, the plot's middle.
                          effect_view::add_column_fill(frame, points, plot.y + 0.5f * plot.height,
                                                       options_.colour.with_alpha(kFillAlpha));
                          effect_view::add_curve(frame, points, options_.colour, kCurveWidth);
                      }));
    const std::array<Point, kBandCount> handles = eq_handles(settings, plot);
    for (std::size_t k = 0; k < kBandCount; ++k) {
        // An active handle is 12 px across, an idle one 9 px.
        const float radius = point_drag::handle_active(s.handle, k) ? kActiveRadius : kIdleRadius;
        const Colour colour = eq_band_active(*options_.eq, k) ? options_.colour : theme::BORDER;
        theme::fill_circle(painter, colour, handles[k].x, handles[k].y, radius);
    }
}

void EqCurve::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                           PointerState pointer, EventSink<ParamEdit>& sink) {
    if (!options_.eq) {
        return;
    }
    auto& s = state.as<EqCurveState>();
    const Rect bounds = layout.bounds();
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    const std::array<Point, kBandCount> handles = eq_handles(eq_settings(*options_.eq), plot);
    const PointDragOutcome outcome =
        point_drag::drag_points(s.handle, event, pointer, bounds, handles, sink.now());
    const auto band_params = eq_band_params(*options_.eq);
    // A cut band has no gain: slot 1 holds an empty handle, so held.param(1) yields nothing and
    // the band moves only sideways.
    auto handles_of = [](const EqBandParams& band) {
        return std::array<ParamHandle, 2>{ParamHandle(*band.frequency),
                                          band.gain ? ParamHandle(*band.gain) : ParamHandle()};
    };

    switch (outcome.kind) {
    case PointDragOutcome::Kind::Pressed: {
        const auto params = handles_of(band_params[outcome.index]);
        s.held.grab(sink, std::uint8_t(outcome.index), {params[0], params[1]});
        break;
    }
    case PointDragOutcome::Kind::Dragged:
        // The band grabbed at the press: its frequency, then its gain if it has one.
        if (const ParamHandle* frequency = s.held.param(0)) {
            // across runs 0..1, and column_frequency(across, 1) is 20 x 1000^across: 0.5 gives
            // about 632 Hz.
            const float across = clamp_unit((outcome.position.x - plot.x) / plot.width);
            point_drag::set_gesture_plain(sink.messages(), *frequency,
                                          effect_view::column_frequency(across, 1.0f));
        }
        if (const ParamHandle* gain = s.held.param(1)) {
            const float down = clamp_unit((outcome.position.y - plot.y) / plot.height);
            // down 0 gives +24 dB, 0.25 gives +12, 0.5 gives 0, 1 gives -24.
            point_drag::set_gesture_plain(sink.messages(), *gain, kGainSpan_db * (0.5f - down));
        }
        break;
    case PointDragOutcome::Kind::Released:
        s.held.release(sink);
        break;
    case PointDragOutcome::Kind::DoubleClicked: {
        // A cut band resets only its frequency.
        const EqBandParams& band = band_params[outcome.index];
        reset_to_default_float(sink.messages(), ParamHandle(*band.frequency));
        if (band.gain) {
            reset_to_default_float(sink.messages(), ParamHandle(*band.gain));
        }
        break;
    }
    case PointDragOutcome::Kind::HoverChanged:
    case PointDragOutcome::Kind::Nothing:
        break;
    }
    // Called for every outcome, including Nothing and HoverChanged.
    point_drag::acknowledge(outcome, sink);
}

CursorShape EqCurve::cursor_shape(const WidgetState& state, Layout, PointerState) const {
    if (!options_.eq) {
        return CursorShape::None;
    }
    return point_drag::handle_cursor(state.as<EqCurveState>().handle);
}

} // namespace kelvar_ui::widgets::eq_curve
