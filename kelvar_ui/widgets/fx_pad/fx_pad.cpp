/*
 * An XY pad that edits two parameters by dragging and a third (mix) with the wheel. FxPadState
 * carries the hold, hover, modifiers, last click, the dragged position and the last pointer point
 * from one event to the next. A press grabs both parameters before any move can send edits, and
 * moves act only while that hold lasts. paint shows the shown position, which can differ from the
 * set one under modulation, and adds a readout box while the pad is hovered or dragged.
 */
#include "kelvar_ui/widgets/fx_pad/fx_pad.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets::fx_pad {

using namespace platform::gui;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kReadoutSize = 11.0f;
// A position off the set one by more than this is drawn as modulated.
constexpr float kModulatedBy = 0.002f;
constexpr Colour kModulationLine = Colour::rgba8(203, 99, 182, 0.7f);
// At 0.03 of the range per line, 33 or 34 wheel lines sweep the whole Mix range.
constexpr float kWheelStep = 0.03f;     // of the Mix range per wheel line
// For example, 120 pixels of scrolling counts as 3 lines, a change of 0.09.
constexpr float kPixelsPerLine = 40.0f; // pixel scrolling, in lines

// The set (unmodulated) normalized value.
float set_value(const ParamHandle& param) {
    // A missing parameter reads as 0; a set value is clamped into 0..1.
    return param.parameter ? clamp_unit(param.parameter->base_normalized_value()) : 0.0f;
}

// A missing parameter gives empty text.
std::string value_text(const ParamHandle& param, float normalized, bool with_unit = true) {
    return param.parameter ? param.parameter->normalized_to_text(normalized, with_unit)
                           : std::string();
}

// Gives the end's text both with and without the unit.
RangeText range_text(const ParamHandle& param, float end) {
    return {value_text(param, end), value_text(param, end, false)};
}

void paint_grid(Painter& painter, const PlotArea& pad) {
    // Five lines each way at quarters of the pad; the middle one is lighter.
    for (int k = 0; k <= 4; ++k) {
        const Colour c = k == 2 ? theme::SURFACE : theme::SURFACE_DARK;
        theme::fill_rect(painter, pad_vertical_line(pad, k), c);
        theme::fill_rect(painter, pad_horizontal_line(pad, k), c);
    }
}

} // namespace

void FxPad::paint(const WidgetState& state, Painter& painter, const PaintContext& context,
                  Layout layout, PointerState) const {
    const auto& s = state.as<FxPadState>();
    const Rect bounds = layout.bounds();
    const PlotArea pad = pad_area(bounds);
    const bool dragging = s.held.held();
    const Colour colour = options_.colour;

    theme::paint_display_panel(painter, bounds);
    paint_grid(painter, pad);

    const PadPosition set{set_value(options_.x_param), set_value(options_.y_param)};
    // A shown value from the options overrides the set value on that axis; both are clamped into
    // 0..1.
    const PadPosition shown{clamp_unit(options_.x_shown.value_or(set.u)),
                            clamp_unit(options_.y_shown.value_or(set.v))};
    const Point dot = pad_point(pad, shown);

    // The halos are clipped to the pad, so a dot near the edge does not glow past it; they grow
    // while dragging.
    painter.with_clip_layer(pad.rect(), [&] {
        theme::fill_circle(painter, colour.with_alpha(0.05f), dot.x, dot.y, dragging ? 39 : 30);
        theme::fill_circle(painter, colour.with_alpha(0.08f), dot.x, dot.y, dragging ? 26 : 20);
    });
    // The guide lines run from the pad's left edge to the dot and from the dot down to the pad's
    // bottom.
    theme::fill_rect(painter, {pad.x, dot.y - 0.5f, dot.x - pad.x, 1.0f}, colour.with_alpha(0.45f));
    theme::fill_rect(painter, {dot.x - 0.5f, dot.y, 1.0f, pad.bottom() - dot.y},
                     colour.with_alpha(0.45f));
    // A difference above 0.002 on either axis draws a ring at the set position and a line from
    // there to the shown dot.
    if (std::fabs(shown.u - set.u) > kModulatedBy || std::fabs(shown.v - set.v) > kModulatedBy) {
        const Point at_set = pad_point(pad, set);
        theme::stroke_line(painter, kModulationLine, at_set, dot, 1.5f);
        theme::stroke_arc(painter, theme::TEXT_SECONDARY, at_set, 5.0f, 0.0f, kTwoPi, 1.5f);
    }
    const bool active = dragging || s.hovered;
    if (active) {
        theme::stroke_arc(painter, colour.with_alpha(dragging ? 0.85f : 0.5f), dot, 13.5f, 0.0f,
                          kTwoPi, 1.5f);
    }
    theme::fill_circle(painter, colour, dot.x, dot.y, dragging ? 7.5f : 6.0f);

    // The axes' ends, in the parameters' own texts.
    pad_range_labels(bounds,
                     {range_text(options_.x_param, 0.0f), range_text(options_.x_param, 1.0f),
                      range_text(options_.y_param, 0.0f), range_text(options_.y_param, 1.0f)})
        .paint(painter, bounds);

    if (active) {
        const std::string lines[] = {
            options_.x_label + "  " + value_text(options_.x_param, shown.u),
            options_.y_label + "  " + value_text(options_.y_param, shown.v)};
        // The box is sized by the longer of the two lines, counted in characters.
        const std::size_t characters = std::max(theme::text_width(lines[0], kReadoutSize).count,
                                                theme::text_width(lines[1], kReadoutSize).count);
        const Rect box = readout_box(bounds, dot, characters);
        theme::fill_rounded_rect(painter, box, theme::SURFACE_DARK.with_alpha(0.96f), 6.0f);
        // The box may reach past a short pad's edge; its text is clipped to
        // the window, not to the pad, so that it stays readable there.
        for (int i = 0; i < 2; ++i) {
            theme::draw_text(painter, lines[i], theme::FONT_MONO_MEDIUM, Alignment::Start,
                             context.viewport, kReadoutSize, box.x + 8.0f,
                             box.y + 13.0f + 16.0f * float(i), theme::TEXT_PRIMARY);
        }
    }
}

void FxPad::press(FxPadState& s, const PlotArea& pad, Point p, EventSink<ParamEdit>& sink) {
    // Classified against the previous click, so that a second click can count as a double.
    s.last_click = ClickKind::classify(p, MouseButton::Left, sink.now(), s.last_click);
    // A double click resets both axes to their defaults and grabs nothing, so no drag follows it.
    if (s.last_click->kind == ClickKind::Double) {
        reset_to_default_float(sink.messages(), options_.x_param);
        reset_to_default_float(sink.messages(), options_.y_param);
        return;
    }
    // Slot 0 holds the x parameter and slot 1 the y parameter; moves read them back by these
    // indexes.
    s.held.grab(sink, 0, {options_.x_param, options_.y_param});
    // With shift, the drag starts from the set values and sends no edit until the pointer moves.
    if (s.modifiers.shift) {
        // Fine from where the axes are set, without a jump.
        s.position = {set_value(options_.x_param), set_value(options_.y_param)};
    } else {
        s.position = pad_position(pad, p);
        set_gesture_float(sink.messages(), options_.x_param, s.position.u);
        set_gesture_float(sink.messages(), options_.y_param, s.position.v);
    }
    // The press point becomes the reference for the first fine_move.
    s.last = p;
}

void FxPad::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                         PointerState pointer, EventSink<ParamEdit>& sink) {
    auto& s = state.as<FxPadState>();
    const Rect bounds = layout.bounds();
    const PlotArea pad = pad_area(bounds);
    const bool over = pointer.is_over(bounds);
    // A change of hover asks for a redraw whatever the event is, because the ring and readout
    // depend on it.
    if (over != s.hovered) {
        s.hovered = over;
        sink.request_redraw();
    }

    switch (event.kind) {
    case EventKind::ModifiersChanged:
        s.modifiers = event.modifiers;
        return;
    case EventKind::ButtonPressed:
        if (event.button != MouseButton::Left) {
            return;
        }
        // A hold still open at a new press is released before the new press starts.
        if (s.held.held()) {
            // The release of the drag before was lost: end it first.
            s.held.release(sink);
            sink.capture();
            sink.request_redraw();
        }
        if (over) {
            press(s, pad, *pointer.position, sink);
            sink.capture();
            sink.request_redraw();
        }
        return;
    case EventKind::PointerMoved: {
        if (!s.held.held() || !pointer.available()) {
            return;
        }
        const Point p = *pointer.position;
        // With shift the position moves relative to the last point; without it the position jumps
        // to the pointer.
        s.position =
            s.modifiers.shift ? fine_move(pad, s.position, s.last, p) : pad_position(pad, p);
        s.last = p;
        // A slot can be empty, and then that axis sends nothing.
        if (const ParamHandle* x = s.held.param(0)) {
            set_gesture_float(sink.messages(), *x, s.position.u);
        }
        if (const ParamHandle* y = s.held.param(1)) {
            set_gesture_float(sink.messages(), *y, s.position.v);
        }
        sink.capture();
        sink.request_redraw();
        return;
    }
    case EventKind::ButtonReleased:
        if (event.button == MouseButton::Left && s.held.held()) {
            s.held.release(sink);
            sink.capture();
            sink.request_redraw();
        }
        return;
    case EventKind::WheelScrolled: {
        // The wheel is ignored off the pad, during a drag, or when there is no mix parameter.
        if (!over || s.held.held() || !options_.mix_param) {
            return;
        }
        const float lines = event.wheel.unit == WheelDelta::Unit::Pixels
                                ? event.wheel.y / kPixelsPerLine
                                : event.wheel.y;
        const ParamHandle& mix = *options_.mix_param;
        // Each wheel event is a complete begin, set and end gesture, starting from the set value.
        // For example, 3 lines from 0.5 give 0.59, clamped into 0..1.
        sink.publish(ParamEdit::begin(mix));
        set_gesture_float(sink.messages(), mix, clamp_unit(set_value(mix) + kWheelStep * lines));
        sink.publish(ParamEdit::end(mix));
        sink.capture();
        return;
    }
    default:
        return;
    }
}

CursorShape FxPad::cursor_shape(const WidgetState& state, Layout layout,
                                PointerState pointer) const {
    // The grabbing hand shows during a hold even when the pointer has left the pad.
    if (state.as<FxPadState>().held.held()) {
        return CursorShape::GrabbingHand;
    }
    return pointer.is_over(layout.bounds()) ? CursorShape::Crosshair : CursorShape::None;
}

} // namespace kelvar_ui::widgets::fx_pad
