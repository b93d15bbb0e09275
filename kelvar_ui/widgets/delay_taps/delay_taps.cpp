/*
 * Draws the delay taps view and turns drags on its handles into parameter edits. paint builds the
 * shapes from values() and the accent through the state's frame cache. It adds the loop labels
 * when the layout has a loop area, then the handles clipped to the view plus the ring overhang.
 * handle_event rebuilds the same layout and handles from values() for each event and lets
 * drag_points classify it. A press stores the role and parameters in held, so later drags and the
 * release act on what was grabbed.
 */
#include "kelvar_ui/widgets/delay_taps/delay_taps.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/box_paths.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/point_drag/handle_look.hpp"
#include "kelvar_ui/widgets/point_drag/plain_gesture.hpp"

namespace kelvar_ui::widgets::delay_taps {

using namespace platform::gui;
using point_drag::PointDragOutcome;

namespace {

constexpr float kBarHalfWidth = 1.5f;
constexpr float kDotRadius = 3.0f;
constexpr float kGridStep_s = 0.25f;
// Caps the grid however long the span.
constexpr int kMostGridLines = 64;
constexpr float kLegendGap = 12.0f;
constexpr float kFallbackLongestTime_s = 2.0f;
// How far the ring of a handle on the plot's edge reaches past the view.
constexpr float kRingOverhang = 4.0f;

void add_rect(ShapeFrame& frame, const Rect& rect, Colour colour) {
    frame.fill(ShapePath().rectangle(rect), colour);
}

// A tap: a bar 3 wide from the baseline up to `top`, and a dot on it.
void add_tap(ShapeFrame& frame, Point top, float height, Colour colour) {
    theme::fill_box_in(frame, {top.x - kBarHalfWidth, top.y, 2.0f * kBarHalfWidth, height},
                       CornerRadii::all(kBarHalfWidth), colour);
    theme::fill_box_in(
        frame, {top.x - kDotRadius, top.y - kDotRadius, 2.0f * kDotRadius, 2.0f * kDotRadius},
        CornerRadii::all(kDotRadius), colour);
}

// Everything but the texts and the handles.
void build(ShapeFrame& frame, const TapsValues& v, Colour accent, const TapsLayout& l) {
    const PlotArea& p = l.plot;
    const float span = axis_span(v);
    // One line every 0.25 s strictly inside the span, with every fourth (each whole second) in
    // SURFACE rather than SURFACE_DARK. A span of 1.1 s gives lines at 0.25, 0.5, 0.75 and 1.0 s.
    for (int k = 1; k <= kMostGridLines && float(k) * kGridStep_s < span; ++k) {
        const float x = p.x + p.width * float(k) * kGridStep_s / span;
        add_rect(frame, {x - 0.5f, p.y, 1.0f, l.echo_height},
                 k % 4 == 0 ? theme::SURFACE : theme::SURFACE_DARK);
    }
    add_rect(frame, {p.x, l.baseline - 1.0f, p.width, 1.0f}, theme::SURFACE);

    const float dry = dry_height(l);
    // The dry tap stands at the plot's left edge, time zero.
    add_tap(frame, {p.x, l.baseline - dry}, dry, theme::TEXT_SECONDARY);
    const std::vector<Repeat> taps = repeats(v, l, accent);
    std::vector<Point> tops;
    for (const Repeat& tap : taps) {
        add_tap(frame, tap.top, tap.height, tap.colour);
        tops.push_back(tap.top);
    }
    // A curve through the repeat tops needs at least two of them.
    if (tops.size() >= 2) {
        effect_view::add_curve(frame, tops, accent.with_alpha(0.5f), 1.0f);
    }

    // The loop area is drawn only when the cuts are known and the layout found room for it.
    if (v.cuts && l.loop) {
        const PlotArea& f = *l.loop;
        for (const effect_view::DecadeMark& g : effect_view::kDecadeMarks) {
            add_rect(frame, {f.x + f.width * g.at - 0.5f, f.y, 1.0f, f.height},
                     theme::SURFACE_DARK);
        }
        add_rect(frame, {f.x, f.y + f.height / 7.0f - 0.5f, f.width, 1.0f}, theme::SURFACE);
        // The three-pass curve goes first so the one-pass curve is drawn over it.
        effect_view::add_curve(frame, loop_curve(f, *v.cuts, 3),
                               theme::ACCENT_BLUE.with_alpha(0.9f), 1.5f);
        effect_view::add_curve(frame, loop_curve(f, *v.cuts, 1), accent, 1.75f);
    }
}

// Handle k (of role `role`) is drawn active while its role is held, or with
// nothing held while it is hovered: the held role, not the index, so that a
// handle list that changes shape mid-drag lights the handle being dragged.
bool handle_lit(const DelayTapsState& s, std::size_t k, TapsRole role) {
    if (s.held.held()) {
        return s.held.role() == std::uint8_t(role);
    }
    return point_drag::handle_active(s.handle, k);
}

} // namespace

effect_view::ViewLabels loop_labels(const PlotArea& f, const Rect& bounds, Colour accent) {
    effect_view::ViewLabels labels(bounds);
    const float right = f.x + f.width;
    const float title_y = f.y - 14.0f;
    labels.add({"three passes", Alignment::End, {right, title_y}, theme::ACCENT_BLUE});
    // The legend is right-aligned: "three passes" ends at the area's right edge, and "one pass"
    // ends its measured width plus the gap to the left of it.
    labels.add(
        {"one pass",
         Alignment::End,
         {right - theme::text_width("three passes", effect_view::kLabelSize).width - kLegendGap,
          title_y},
         accent});
    labels.add({"Feedback loop filter", Alignment::Start, {f.x, title_y}, theme::GREY_MID});
    labels.add_axis(effect_view::decade_labels(f.x, f.width, f.y + f.height + 8.0f));
    return labels;
}

float longest_time(const ParamHandle& time) {
    if (const platform::params::ContinuousParameter* p = time.as_float()) {
        return p->preview_plain(1.0f);
    }
    return kFallbackLongestTime_s;
}

TapsValues DelayTaps::values() const {
    // The longest time and the cuts stay empty unless their parameters were given.
    TapsValues v{options_.time_s, options_.feedback, std::nullopt, std::nullopt};
    if (options_.echo_params) {
        v.longest_time_s = longest_time(options_.echo_params->time);
    }
    if (options_.loop_params) {
        const auto value = [](const ParamHandle& h) {
            const platform::params::ContinuousParameter* p = h.as_float();
            // A parameter that is not continuous reads as 0.
            return p ? p->value() : 0.0f;
        };
        v.cuts =
            LoopCuts{value(options_.loop_params->low_cut), value(options_.loop_params->high_cut)};
    }
    return v;
}

void DelayTaps::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                      Layout layout, PointerState) const {
    const auto& s = state.as<DelayTapsState>();
    const Rect bounds = layout.bounds();
    const TapsValues v = values();
    const TapsLayout l = TapsLayout::of(bounds, v.cuts.has_value());

    theme::paint_display_panel(painter, bounds);
    // The key is the values and accent. The build lambda draws the grid, taps and loop curves, but
    // not the texts or handles.
    painter.draw_frame(s.drawing.frame({v, options_.accent}, bounds, [&](ShapeFrame& frame) {
        build(frame, v, options_.accent, l);
    }));
    if (l.loop) {
        loop_labels(*l.loop, bounds, options_.accent).paint(painter, bounds);
    }
    // A view too small for its filter area puts the loop points below it:
    // the handles are held to the view, but for the ring of one on its edge.
    const std::vector<TapsHandle> handles = taps_handles(v, l);
    // Widened so the ring of a handle on the view's edge is not cut off.
    painter.with_clip_layer(bounds.expanded(kRingOverhang), [&] {
        for (std::size_t k = 0; k < handles.size(); ++k) {
            point_drag::paint_point_handle(painter, handles[k].at, options_.accent,
                                           handle_lit(s, k, handles[k].role));
        }
    });
}

void DelayTaps::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                             PointerState pointer, EventSink<ParamEdit>& sink) {
    auto& s = state.as<DelayTapsState>();
    // A drag held from a view that had its handle still ends here.
    if (!options_.echo_params && !options_.loop_params && !s.held.held()) {
        return;
    }
    const TapsValues v = values();
    const TapsLayout l = TapsLayout::of(layout.bounds(), v.cuts.has_value());
    const std::vector<TapsHandle> handles = taps_handles(v, l);
    // The points keep the handles' order, so outcome.index indexes handles.
    std::vector<Point> points;
    for (const TapsHandle& h : handles) {
        points.push_back(h.at);
    }
    const PointDragOutcome outcome =
        point_drag::drag_points(s.handle, event, pointer, layout.bounds(), points, sink.now());

    // The parameters of a handle in the list (only the present ones have a place there).
    const auto for_role = [&](TapsRole role) -> std::array<ParamHandle, 2> {
        switch (role) {
        case TapsRole::Echo:
            return {options_.echo_params->time, options_.echo_params->feedback};
        case TapsRole::LowCut:
            return {options_.loop_params->low_cut, ParamHandle()};
        case TapsRole::HighCut:
            return {options_.loop_params->high_cut, ParamHandle()};
        }
        // Reached only by a value outside the enum.
        return {};
    };

    switch (outcome.kind) {
    case PointDragOutcome::Kind::Pressed: {
        const TapsRole role = handles[outcome.index].role;
        const auto params = for_role(role);
        // The role is stored as a byte and read back as TapsRole on each drag.
        s.held.grab(sink, std::uint8_t(role), {params[0], params[1]});
        break;
    }
    case PointDragOutcome::Kind::Dragged: {
        // What was grabbed at the press, whatever the view holds now.
        const auto role = TapsRole(s.held.role());
        if (role == TapsRole::Echo) {
            // The longest time is read from the held time parameter, so the x-to-time mapping
            // follows that parameter's range.
            if (const ParamHandle* time = s.held.param(0)) {
                point_drag::set_gesture_plain(
                    sink.messages(), *time,
                    echo_time_at(longest_time(*time), l, outcome.position.x));
            }
            if (const ParamHandle* feedback = s.held.param(1)) {
                point_drag::set_gesture_plain(sink.messages(), *feedback,
                                              echo_feedback_at(l, outcome.position.y));
            }
        } else if (const ParamHandle* cut = s.held.param(0)) {
            point_drag::set_gesture_plain(sink.messages(), *cut, cut_at(l, outcome.position.x));
        }
        break;
    }
    case PointDragOutcome::Kind::Released:
        s.held.release(sink);
        break;
    case PointDragOutcome::Kind::DoubleClicked:
        // The empty second handle of a cut role fails valid() and is skipped.
        for (const ParamHandle& param : for_role(handles[outcome.index].role)) {
            if (param.valid()) {
                reset_to_default_float(sink.messages(), param);
            }
        }
        break;
    case PointDragOutcome::Kind::HoverChanged:
    case PointDragOutcome::Kind::Nothing:
        break;
    }
    // Called for every outcome, Nothing included.
    point_drag::acknowledge(outcome, sink);
}

CursorShape DelayTaps::cursor_shape(const WidgetState& state, Layout, PointerState) const {
    const auto& s = state.as<DelayTapsState>();
    // Shows no cursor when there is nothing to drag and no drag is held.
    if (!options_.echo_params && !options_.loop_params && !s.held.held()) {
        return CursorShape::None;
    }
    return point_drag::handle_cursor(s.handle);
}

} // namespace kelvar_ui::widgets::delay_taps
