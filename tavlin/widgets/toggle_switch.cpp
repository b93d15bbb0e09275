/*
 * Implements the rocker switch and the pill toggle. Both report a fixed size that comes from their
 * caption or text, and both ignore the layout limits. Both send events through toggle_event, which
 * tracks hover and flips the parameter on a press inside the bounds. Both paint from the
 * parameter's shown value. The pill also keeps a pressed flag that toggle_event's result sets and
 * a later release clears, so it draws lit from the press until the button or finger lets go.
 */
#include "tavlin/widgets/toggle_switch.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/theme/text.hpp"

#include <cmath>

namespace tavlin::widgets {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_ui::widgets::flip_switch;
using kelvar_ui::widgets::shown_normalized;

namespace {

// Alpha scale applied to a disabled control's colours.
constexpr float kDimAlpha = 0.4f;
constexpr float kLineHeight = 15.0f;
constexpr float kBodyHeight = 59.0f; // LED, rocker and the space above the caption
constexpr float kCaptionSize = 11.0f;
constexpr float kCompactTextSize = 10.5f;
constexpr float kPillHeight = 22.0f;
constexpr float kCompactPillHeight = 18.0f;
constexpr float kPillTotalHeight = 23.0f; // a lit pill sits one pixel lower
constexpr float kGlyphStart = 0.69115f;   // the power ring, open at the top
constexpr float kGlyphEnd = 5.59204f;

// Uses the shown normalized value, so a value of exactly 0.5 counts as off.
bool is_on(const ParamHandle& param) {
    return shown_normalized(param) > 0.5f;
}

// Hover, presses and releases shared by both controls; true when flipped.
bool toggle_event(bool disabled, const ParamHandle& param, bool& hovered, const UiEvent& event,
                  const Rect& bounds, PointerState pointer, EventSink<ParamEdit>& sink) {
    // A disabled control drops any hover it had, asks for one redraw, and never flips.
    if (disabled) {
        if (hovered) {
            hovered = false;
            sink.request_redraw();
        }
        return false;
    }
    // Finger events carry their own position; mouse events use the tracked pointer, which may be
    // absent, in which case nothing counts as over.
    const std::optional<Point> p =
        event.is_finger() ? std::optional<Point>(event.position) : pointer.position;
    // PointerLeft forces over to false even when the last known position is still inside the
    // bounds.
    const bool over = p && bounds.contains(*p) && event.kind != EventKind::PointerLeft;
    switch (event.kind) {
    // Hover is recomputed on moves, layout changes and leaves, and a redraw is asked for only when
    // the flag actually changes.
    case EventKind::PointerMoved:
    case EventKind::LayoutChanged:
    case EventKind::PointerLeft:
        if (hovered != over) {
            hovered = over;
            sink.request_redraw();
        }
        return false;
    case EventKind::ButtonPressed:
    case EventKind::FingerPressed:
        // Only a left button or a finger pressed inside the bounds flips; other buttons and
        // presses outside are not consumed.
        if ((event.kind == EventKind::ButtonPressed && event.button != MouseButton::Left) ||
            !over) {
            return false;
        }
        // One flip per press, followed by a capture through the sink; returning true lets
        // TogglePill mark itself pressed.
        flip_switch(sink.messages(), param);
        sink.capture();
        return true;
    default:
        return false;
    }
}

// A pointing hand appears only while the control is enabled and the pointer is over its bounds.
CursorShape toggle_cursor(bool disabled, const Rect& bounds, PointerState pointer) {
    return !disabled && pointer.is_over(bounds) ? CursorShape::PointingHand : CursorShape::None;
}

} // namespace

std::vector<std::string> caption_lines(const std::string& label) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test uses <= so that a label ending in a break yields a final empty piece and an empty
    // label yields one piece; find returns npos after the last break, which is clamped to the
    // size.
    while (start <= label.size()) {
        const std::size_t end = std::min(label.find('\n', start), label.size());
        lines.push_back(label.substr(start, end - start));
        start = end + 1;
    }
    // Only a trailing empty piece after another piece is dropped. "A\n" gives one line, "" still
    // gives one empty line, and "A\n\n" gives "A" and "".
    if (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// One caption line gives 52 by 74 (15 + 59), and two lines give 52 by 89.
Size ToggleSwitch::size(const std::string& label) {
    return {kWidth, float(caption_lines(label).size()) * kLineHeight + kBodyHeight};
}

SizeRules ToggleSwitch::measure() const {
    const Size s = size(label_);
    return {SizeRule::fixed(s.width), SizeRule::fixed(s.height)};
}

// Returns the label-derived size whatever the limits are, even when they are smaller.
LayoutNode ToggleSwitch::arrange(WidgetState&, const LayoutLimits&, LayoutContext&) {
    return LayoutNode::leaf(size(label_));
}

void ToggleSwitch::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                                PointerState pointer, EventSink<ParamEdit>& sink) {
    // The flip result is discarded because the rocker keeps only hover state.
    toggle_event(disabled_, param_, state.as<ToggleSwitchState>().hovered, event, layout.bounds(),
                 pointer, sink);
}

CursorShape ToggleSwitch::cursor_shape(const WidgetState&, Layout layout,
                                       PointerState pointer) const {
    return toggle_cursor(disabled_, layout.bounds(), pointer);
}

void ToggleSwitch::paint(const WidgetState& state, Painter& painter, const PaintContext& context,
                         Layout layout, PointerState) const {
    const Rect b = layout.bounds();
    const bool on = is_on(param_);
    const bool hovered = state.as<ToggleSwitchState>().hovered && !disabled_;
    const float a = disabled_ ? kDimAlpha : 1.0f;
    const float cx = b.x + b.width / 2.0f;

    // Status LED: a dot of radius 2.5 whose top touches the bounds' top edge, in the accent colour
    // when on.
    fill_circle(painter, (on ? ACCENT : BORDER).scale_alpha(a), cx, b.y + 2.5f, 2.5f);

    // Hover shifts all three shades by 0.06: the light shade is lightened more, and the dark
    // shades are mixed with less black.
    const float h = hovered ? 0.06f : 0.0f;
    const Colour light = lighten(colour_, 0.3f + h).scale_alpha(a);
    const Colour dark = mix_colour(colour_, BLACK, 0.13f - h).scale_alpha(a);
    const Colour darker = mix_colour(colour_, BLACK, 0.22f - h).scale_alpha(a);
    // The rocker body is 40 by 46, centred horizontally and starting 9 below the top; upper is its
    // top 23 pixels.
    const Rect body{cx - 20.0f, b.y + 9.0f, 40.0f, 46.0f};
    const Rect upper{body.x, body.y, body.width, 23.0f};
    // Pressed in at the top when on, at the bottom when off.
    fill_rounded_rect(painter, body, on ? light : dark, 6.0f);
    // The body fill supplies the lower half's colour, and the upper half is painted over it with
    // rounded top corners only, so the two halves meet on a straight edge.
    painter.fill_box({upper, {TRANSPARENT, 0.0f, {6.0f, 6.0f, 0.0f, 0.0f}}, {}},
                     on ? darker : light);
    // A one-pixel shadow line centred on the seam at b.y + 32 (9 + 23).
    fill_rect(painter, {body.x, b.y + 31.5f, body.width, 1.0f},
              BLACK.with_alpha(disabled_ ? 0.4f : 0.2f));

    const Colour text = (on ? TEXT_PRIMARY : TEXT_SECONDARY).scale_alpha(a);
    const std::vector<std::string> lines = caption_lines(label_);
    // Caption lines are centred on cx from 66.5 below the top, 15 apart, matching the 15 per line
    // that size adds.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        draw_text(painter, lines[k], FONT_UI, Alignment::Centre, context.viewport, kCaptionSize, cx,
                  b.y + 66.5f + kLineHeight * float(k), text);
    }
}

// Without text the pill is a fixed 18 by 18 (compact) or 22 by 23. With text its width is the text
// width plus padding, rounded up: a 40.3 wide text gives ceil(69.3) = 70 at normal size. The
// normal height of 23 leaves room for the one-pixel drop of a lit pill.
Size TogglePill::size(const std::optional<std::string>& text, bool compact) {
    if (!text) {
        return compact ? Size{18.0f, kCompactPillHeight} : Size{22.0f, kPillTotalHeight};
    }
    if (compact) {
        return {std::ceil(23.0f + text_width(*text, kCompactTextSize).width), kCompactPillHeight};
    }
    return {std::ceil(29.0f + text_width(*text, kCaptionSize).width), kPillTotalHeight};
}

SizeRules TogglePill::measure() const {
    const Size s = size(text_, compact_);
    return {SizeRule::fixed(s.width), SizeRule::fixed(s.height)};
}

// Ignores the limits, as ToggleSwitch does.
LayoutNode TogglePill::arrange(WidgetState&, const LayoutLimits&, LayoutContext&) {
    return LayoutNode::leaf(size(text_, compact_));
}

void TogglePill::handle_event(WidgetState& state, const UiEvent& event, Layout layout,
                              PointerState pointer, EventSink<ParamEdit>& sink) {
    TogglePillState& s = state.as<TogglePillState>();
    // A pill disabled while held is released here, since toggle_event returns early for a disabled
    // control.
    if (disabled_ && s.pressed) {
        s.pressed = false;
        sink.request_redraw();
    }
    // The pill stays drawn lit from this press until one of the releases below.
    if (toggle_event(disabled_, param_, s.hovered, event, layout.bounds(), pointer, sink)) {
        s.pressed = true;
        sink.request_redraw();
        return;
    }
    // Released anywhere: a press that ends outside the pill still lets go of it.
    const bool release = event.is_release(MouseButton::Left) ||
                         event.kind == EventKind::FingerLifted ||
                         event.kind == EventKind::FingerLost;
    if (release && s.pressed) {
        s.pressed = false;
        sink.request_redraw();
    }
}

CursorShape TogglePill::cursor_shape(const WidgetState&, Layout layout,
                                     PointerState pointer) const {
    return toggle_cursor(disabled_, layout.bounds(), pointer);
}

void TogglePill::paint_glyph(Painter& painter, float cx, float cy, float ph, bool on, bool hovered,
                             float a) const {
    // The glyph scales with the pill height: r is 5.28 for a 22 pill and 4.32 for a compact one,
    // with the centre nudged down by 0.08r.
    const float r = 0.24f * ph;
    const Point centre{cx, cy + 0.08f * r};
    auto glyph = [&](Colour colour, float width) {
        ShapeFrame frame(
            Rect{centre.x - r, centre.y - 1.15f * r, 2.0f * r, 2.15f * r}.expanded(width));
        const Stroke stroke{colour, width, LineCap::Round, LineJoin::Round, {}, 0.0f};
        frame.stroke(arc_path_between(centre, r, kGlyphStart, kGlyphEnd), stroke);
        // The stem runs from the top of the frame down to just above the centre, through the
        // opening in the ring.
        frame.stroke(
            ShapePath().line({centre.x, centre.y - 1.15f * r}, {centre.x, centre.y - 0.05f * r}),
            stroke);
        painter.draw_frame(frame);
    };
    // When on and enabled, a wide, faint halo in the pill colour is drawn first, and the 1.6-wide
    // glyph goes over it.
    if (on && !disabled_) {
        glyph(colour_.with_alpha(0.1f), 4.0f);
    }
    const Colour colour =
        on ? colour_.scale_alpha(a) : (hovered ? TEXT_SECONDARY : GREY_MID).scale_alpha(a);
    glyph(colour, 1.6f);
}

void TogglePill::paint(const WidgetState& state, Painter& painter, const PaintContext& context,
                       Layout layout, PointerState) const {
    const TogglePillState& s = state.as<TogglePillState>();
    const Rect b = layout.bounds();
    const bool on = is_on(param_);
    // Lit covers both on and held, so the pill looks pressed at once, before the parameter shows
    // the flip.
    const bool lit = on || s.pressed;
    const bool hovered = s.hovered && !disabled_;
    const float a = disabled_ ? kDimAlpha : 1.0f;
    const float ph = compact_ ? kCompactPillHeight : kPillHeight;
    const float radius = compact_ ? 4.0f : 5.0f;
    // Only a normal-size, enabled, lit pill drops by one pixel; that is the extra pixel in its 23
    // height.
    const float drop = lit && !compact_ && !disabled_ ? 1.0f : 0.0f;
    const Rect pill{b.x, b.y + drop, b.width, ph};
    const float t = hovered ? 0.08f : 0.0f;
    const Colour top = lighten(RAISED_TOP, t), bottom = lighten(RAISED_BOTTOM, t);
    if (lit) {
        paint_pressed_box(painter, pill, top, bottom, radius, a);
    } else {
        paint_raised_box(painter, pill, top, bottom, radius, a);
    }
    const float cy = pill.y + ph / 2.0f;
    if (!text_) {
        paint_glyph(painter, b.x + b.width / 2.0f, cy, ph, on, hovered, a);
        return;
    }
    // The normal pill's text starts at 9 + 2.5 + 6 = 17.5 and the compact pill's at 7 + 2 + 5 =
    // 14. The 29 and 23 paddings in size leave 11.5 and 9 after the text.
    const float dot_x = b.x + (compact_ ? 7.0f : 9.0f);
    const float dot_r = compact_ ? 2.0f : 2.5f;
    fill_circle(painter, on ? colour_.scale_alpha(a) : BORDER.scale_alpha(a), dot_x, cy, dot_r);
    draw_text(painter, *text_, FONT_UI, Alignment::Start, context.viewport,
              compact_ ? kCompactTextSize : kCaptionSize, dot_x + dot_r + (compact_ ? 5.0f : 6.0f),
              cy, (on || hovered ? TEXT_PRIMARY : TEXT_SECONDARY).scale_alpha(a));
}

} // namespace tavlin::widgets
