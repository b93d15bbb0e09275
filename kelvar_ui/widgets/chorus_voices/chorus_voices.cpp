/*
 * Paints the chorus view. A display panel is drawn first, then everything else is clipped to the
 * view. Inside the clip come a backdrop frame (delay grid, drift band, base line), one live curve
 * per voice with a dot at its newest point, a tone inset frame while the tone is below 20 kHz, and
 * the labels. The backdrop and the inset are taken from the state's frame caches, each with a key
 * of the values it depends on, a rect, and a build function that draws it. chorus_labels places
 * the voice-count title in the room the curves leave and keeps every label off the inset.
 */
#include "kelvar_ui/widgets/chorus_voices/chorus_voices.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/box_paths.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"
#include "kelvar_ui/widgets/effect_view/live_curve.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include <string>

namespace kelvar_ui::widgets::chorus_voices {

using namespace platform::gui;

namespace {

constexpr float kGridStep_ms = 10.0f;
// Lines at 0, 10, 20, 30 and 40 ms.
constexpr int kGridLines = 5; // 0 .. 40 ms
constexpr float kVoiceWidth = 1.8f;
constexpr float kNowDotRadius = 3.5f;
constexpr float kBandAlpha = 0.1f;
constexpr float kInsetAlpha = 0.9f;
constexpr float kInsetRadius = 4.0f;
constexpr std::size_t kInsetPoints = 118;
constexpr float kInsetCurveWidth = 1.5f;
// A tone at or above 20 kHz counts as off and gets no inset. A NaN tone also fails the comparison
// and gets none.
constexpr float kToneOff_hz = 20000.0f;
// The room a title low in the plot keeps above the 0 ms line.
constexpr float kTitleAboveFloor = 1.0f;

void add_rect(ShapeFrame& frame, const Rect& rect, Colour colour) {
    frame.fill(ShapePath().rectangle(rect), colour);
}

// The delay grid, the drift band and the base line.
void build_backdrop(ShapeFrame& frame, const PlotArea& p, const ChorusSweep& sweep) {
    // Each grid line is a 1-pixel-high strip centred on its delay's y, hence the -0.5.
    for (int i = 0; i < kGridLines; ++i) {
        add_rect(frame, {p.x, delay_y(p, float(i) * kGridStep_ms) - 0.5f, p.width, 1.0f},
                 theme::SURFACE_DARK);
    }
    // The band exists only for a positive drift and spans the base delay plus and minus the drift,
    // for example 12 +- 1.6 ms, from 10.4 to 13.6 ms. Longer delays lie higher in the plot, so the
    // top edge comes from delay + drift.
    if (sweep.drift_ms > 0.0f) {
        const float top = delay_y(p, sweep.delay_ms + sweep.drift_ms);
        const float bottom = delay_y(p, sweep.delay_ms - sweep.drift_ms);
        add_rect(frame, {p.x, top, p.width, bottom - top},
                 theme::TEXT_SECONDARY.with_alpha(kBandAlpha));
    }
    // The base line is drawn after the band so that it lies over it.
    add_rect(frame, {p.x, delay_y(p, sweep.delay_ms) - 0.5f, p.width, 1.0f}, theme::BORDER);
}

// The box and the lowpass curve of the wet tone inset.
void build_inset(ShapeFrame& frame, const Rect& box, float tone_hz, Colour colour) {
    theme::fill_box_in(frame, box, CornerRadii::all(kInsetRadius),
                       theme::PANEL_FILL.with_alpha(kInsetAlpha));
    // One response column per inset point, spanning the box's height. With response_point's
    // 6-pixel lead, x runs from box.x + 6 to box.x + 123.
    const theme::ResponsePlot plot{kInsetPoints, tone_hz, box.x,       box.y,
                                   box.height,   0,       kInsetPoints};
    std::vector<Point> points;
    for (std::size_t i = 0; i < kInsetPoints; ++i) {
        points.push_back(theme::response_point(plot, i));
    }
    effect_view::add_curve(frame, points, colour, kInsetCurveWidth);
}

} // namespace

effect_view::ViewLabels chorus_labels(const ChorusValues& values,
                                      const effect_view::SweepPlot& layout, const Rect& bounds,
                                      std::optional<Rect> inset) {
    const PlotArea& p = layout.plot;
    effect_view::ViewLabels labels(bounds);
    // Marking the inset before any label is added keeps every label off it.
    if (inset) {
        labels.keep_clear(*inset);
    }
    labels.add({"now", Alignment::End, {p.right(), layout.inner.y + 4.0f}, theme::GREY_MID});
    labels.add(
        {"delay (ms)", Alignment::Start, {layout.inner.x, layout.inner.y + 4.0f}, theme::GREY_MID});
    // The title where the curves leave room: at the top, else low in the
    // plot, just above its 0 ms line.
    const int count = voice_count(values.voices);
    // voice_count never gives less than one, so a setting of 0 voices is titled "1 voice".
    const std::string title = std::to_string(count) + (count == 1 ? " voice" : " voices");
    const FreeRooms rooms = free_rooms(values, layout);
    // The floor is 1 pixel above the plot's bottom, which is the 0 ms line.
    const float floor = p.bottom() - kTitleAboveFloor;
    // The low room runs from the top of the room below the curves down to the floor. Its height is
    // held at 0 when that room starts below the floor.
    const Rect low{p.x, rooms.below.y, p.width, std::max(0.0f, floor - rooms.below.y)};
    // Tried first at the top, inside the room above the curves. When that placement is refused,
    // the title goes at floor - 6, inside the low room.
    if (!labels.add({title, Alignment::Start, {p.x + 8.0f, p.y + 8.0f}, theme::TEXT_SECONDARY},
                    rooms.above)) {
        labels.add({title, Alignment::Start, {p.x + 8.0f, floor - 6.0f}, theme::TEXT_SECONDARY},
                   low);
    }
    std::vector<effect_view::ViewLabel> marks;
    // Axis marks "0" to "40", right-aligned 6 pixels left of the plot, each at its line's y. They
    // are handed over together as one axis.
    for (int i = 0; i < kGridLines; ++i) {
        const float d = float(i) * kGridStep_ms;
        marks.push_back(
            {std::to_string(int(d)), Alignment::End, {p.x - 6.0f, delay_y(p, d)}, theme::TEXT_DIM});
    }
    labels.add_axis(std::move(marks));
    return labels;
}

void ChorusVoices::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                         Layout layout, PointerState) const {
    const auto& s = state.as<ChorusVoicesState>();
    const Rect bounds = layout.bounds();
    const effect_view::SweepPlot l = chorus_plot(bounds);
    const PlotArea& p = l.plot;
    const ChorusValues& v = options_.values;
    const ChorusSweep sweep = chorus_sweep(v);

    // The panel is painted outside the clip layer; the clip only bounds what follows.
    theme::paint_display_panel(painter, bounds);
    // A view too small for its plot keeps its drawing inside it.
    painter.with_clip_layer(bounds, [&] {
        // The backdrop is keyed by the sweep and the drift, and placed on the plot's rect.
        painter.draw_frame(s.backdrop.frame({sweep, v.drift}, p.rect(), [&](ShapeFrame& frame) {
            build_backdrop(frame, p, sweep);
        }));
        // One reading of the clock serves every voice, so all curves show the same moment.
        const double now_s = elapsed_s(s);
        const int count = voice_count(v.voices);
        for (int i = 0; i < count; ++i) {
            const Colour colour =
                voice_colour(options_.colour_a, options_.colour_b, i, count, v.spread);
            const std::vector<Point> points = voice_curve(v, p, i, now_s);
            // The last point is the newest one, at the plot's right edge where "now" is labelled.
            const Point newest = points.back();
            effect_view::stroke_live_curve(painter, points, colour, kVoiceWidth);
            theme::fill_circle(painter, colour, newest.x, newest.y, kNowDotRadius);
        }

        // An inset needs both a tone below 20 kHz and room found by tone_inset. Without room, the
        // box stays empty and no "wet tone" label is drawn.
        const std::optional<Rect> box =
            v.tone_hz < kToneOff_hz ? tone_inset(v, l) : std::optional<Rect>();
        if (box) {
            // Keyed by the tone and colour. The frame's rect is the box grown by 2 on each side,
            // room for the curve's stroke at the edges.
            painter.draw_frame(s.inset.frame(
                {v.tone_hz, options_.colour_a}, box->expanded(2.0f), [&](ShapeFrame& frame) {
                    build_inset(frame, *box, v.tone_hz, options_.colour_a);
                }));
            // Placed 6 pixels in from the box's left and 8 above its bottom.
            effect_view::view_label(painter, bounds, "wet tone", Alignment::Start, box->x + 6.0f,
                                    box->bottom() - 8.0f, theme::GREY_MID);
        }
        // Painted last so the labels lie over the curves. The box is passed so they keep clear of
        // the inset.
        chorus_labels(v, l, bounds, box).paint(painter, bounds);
    });
}

} // namespace kelvar_ui::widgets::chorus_voices
