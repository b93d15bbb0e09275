/*
 * Lays out and paints the drawbar slider. DrawbarGeometry turns the bounds into a slot top, a
 * travel and a direction. Paint uses those numbers to place the fill and the handle, and track()
 * hands the same numbers to the shared input handling as a vertical integer track. The slot and
 * its tick marks go into the SliderState's shape cache, which is cleared whenever the alpha or the
 * tick count changes. The fill, handle, outline and texts are drawn afresh on each paint.
 */
#include "tavlin/widgets/drawbar_slider.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>

namespace tavlin::widgets {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_ui::widgets::shown_normalized;

using kelvar_ui::widgets::clamp_unit;

namespace {

constexpr float kValueBand = 15.0f; // room for the value text above the slot
constexpr float kSlotInset = 6.0f;
// Of these 28 px, 6 lie above the slot (kSlotInset) and 22 below it; the travel is whatever the
// height leaves after the band and this room.
constexpr float kSlotRoom = 28.0f; // the height the slot leaves for its ends and the caption
constexpr float kHandleHeight = 12.0f;
constexpr float kTabWidth = 22.0f;
constexpr float kKnobWidth = 24.0f;
// The alpha everything is drawn with when the slider is disabled or muted.
constexpr float kDimAlpha = 0.4f;

// Luma with the Rec. 601 weights; above 0.5 the tab counts as light and gets a dark grip line.
bool is_light(Colour c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f;
}

} // namespace

DrawbarGeometry DrawbarGeometry::of(const Rect& bounds, bool drawbar_style, bool inverted) {
    const float band = drawbar_style ? 0.0f : kValueBand;
    DrawbarGeometry g;
    g.centre_x = bounds.x + bounds.width / 2.0f;
    g.slot_top = bounds.y + band + kSlotInset;
    // Example: 200 high in drawbar style gives 200 - 28 = 172; with the value band it gives 200 -
    // 15 - 28 = 157.
    const float travel = bounds.height - band - kSlotRoom;
    g.travel = travel > 0.0f ? travel : 0.0f; // NaN -> 0
    g.inverted = inverted;
    return g;
}

// Value 0 sits at the slot top when inverted and at its bottom otherwise; values outside 0..1 are
// clamped so the handle never leaves the slot.
float DrawbarGeometry::handle_y(float value) const {
    const float v = clamp_unit(value);
    return slot_top + (inverted ? v : 1.0f - v) * travel;
}

SliderTrack DrawbarGeometry::track() const {
    // Vertical, starting at the slot top, growing along the axis only when inverted, and integer.
    return {true, slot_top, travel, inverted, true};
}

LayoutNode DrawbarSlider::arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) {
    return LayoutNode::leaf(limits.resolve(width_, height_, {}));
}

void DrawbarSlider::paint(const WidgetState& widget_state, Painter& painter, const PaintContext&,
                          Layout layout, PointerState pointer) const {
    const SliderState& s = widget_state.as<SliderState>();
    const Rect b = layout.bounds();
    const DrawbarGeometry g = geometry(b);
    const bool drawbar = handle_colour_.has_value();
    // A disabled slider never shows the dragging look, even if a drag is still open in its state.
    const bool dragging = s.drag.dragging() && !disabled_;
    const bool over = pointer.is_over(b);
    const float a = disabled_ || muted_ ? kDimAlpha : 1.0f;
    const float cx = g.centre_x, top = g.slot_top, travel = g.travel;

    // Disabled is tested first, so a slider that is both disabled and muted gets the border fill
    // and the disabled look.
    Colour fill = colour_, value_text = dragging ? colour_ : TEXT_PRIMARY, caption = TEXT_SECONDARY;
    if (disabled_) {
        fill = BORDER;
        value_text = TEXT_DIM;
        caption = TEXT_DIM;
    } else if (muted_) {
        fill = colour_.with_alpha(0.35f);
        value_text = TEXT_DIM;
        caption = TEXT_DIM;
    }

    // The tick marks and the slot, drawn once per place and look.
    const std::uint32_t steps = param_.valid() ? param_.parameter->step_count() : 0;
    const SliderTrackLook look{a, drawbar ? steps : 0};
    // A change of alpha or tick count drops the cached drawing so it is drawn again with the new
    // look.
    if (s.track_look != look) {
        s.track.clear();
        s.track_look = look;
    }
    const Rect track_bounds{cx - 9.0f, top - 3.0f, 18.0f, travel + 7.0f};
    painter.draw_frame(s.track.draw(track_bounds, [&](ShapeFrame& frame) {
        // Draws ticks + 1 pairs, one per whole value including both ends; with 4 steps and a
        // travel of 172 the pairs lie 43 px apart. The ticks >= 1 test keeps a zero count from
        // dividing by zero.
        for (std::uint32_t i = 0; look.ticks >= 1 && i <= look.ticks; ++i) {
            const float y = top + float(i) * travel / float(look.ticks) - 0.5f;
            fill_rect(frame, {cx - 9.0f, y, 5.0f, 1.0f}, BORDER.scale_alpha(a));
            fill_rect(frame, {cx + 4.0f, y, 5.0f, 1.0f}, BORDER.scale_alpha(a));
        }
        paint_recessed_box(frame, {cx - 3.0f, top - 3.0f, 6.0f, travel + 6.0f}, 3.0f, a);
    }));

    // The fill runs from the handle to the slot end that stands for 0.
    const float hy = g.handle_y(shown_normalized(param_));
    const float zero_y = g.inverted ? top : top + travel;
    const float fill_top = std::min(hy, zero_y), fill_length = std::abs(hy - zero_y);
    // Padded 2 px at each end, so when the handle is at the zero end the fill is a 4 x 4 dot.
    fill_rounded_rect(painter, {cx - 2.0f, fill_top - 2.0f, 4.0f, fill_length + 4.0f}, fill, 2.0f);

    const float hw = drawbar ? kTabWidth : kKnobWidth;
    const float left = cx - hw / 2.0f;
    const Rect handle{left, hy - kHandleHeight / 2.0f, hw, kHandleHeight};
    Colour tab_top = kGreyHandleTop, tab_bottom = kGreyHandleBottom;
    if (drawbar) {
        const Colour base = disabled_ ? TEXT_DIM : *handle_colour_;
        tab_top = lighten(base, 0.15f);
        tab_bottom = mix_colour(base, BLACK, 0.13f);
    }
    // Lightness is judged on the tab's top colour before the hover lift is applied.
    const bool light = is_light(tab_top);
    // Hover or drag lightens both gradient ends by 0.08, except when disabled.
    const float t = (over || dragging) && !disabled_ ? 0.08f : 0.0f;
    paint_raised_box(painter, handle, lighten(tab_top, t), lighten(tab_bottom, t), 3.0f, a);
    // A 1 px highlight along the handle's top edge, inset 3 px at each side.
    fill_rect(painter, {left + 3.0f, handle.y, hw - 6.0f, 1.0f},
              WHITE.with_alpha((drawbar ? 0.07f : 0.22f) * a));
    // The grip line through the handle's centre: a dark line with a light one under it on a light
    // tab, a single white line on a dark one.
    if (light) {
        fill_rect(painter, {left + 3.0f, hy - 0.5f, hw - 6.0f, 1.0f}, BLACK.with_alpha(0.5f * a));
        fill_rect(painter, {left + 3.0f, hy + 0.5f, hw - 6.0f, 1.0f}, WHITE.with_alpha(0.3f * a));
    } else {
        fill_rect(painter, {left + 3.0f, hy - 0.5f, hw - 6.0f, 1.0f}, WHITE.with_alpha(0.45f * a));
    }
    if (dragging) {
        // An outline in the slider's colour drawn over the handle, with a transparent fill.
        painter.fill_box({handle, {colour_.with_alpha(0.6f), 1.0f, CornerRadii::all(3.0f)}, {}},
                         TRANSPARENT);
    }

    const std::string display =
        param_.valid() ? param_.parameter->normalized_to_text(shown_normalized(param_), true)
                       : std::string();
    // Twice the slider width, so a value or caption wider than the 26 px slider is not clipped.
    const float text_width_box = 2.0f * b.width;
    auto text_at = [&](const std::string& text, FontFace font, float y, float height, Colour c) {
        const Rect clip{cx - text_width_box / 2.0f, y - height / 2.0f, text_width_box, height};
        draw_text(painter, text, font, Alignment::Centre, clip, text_size_, cx, y, c);
    };
    // Captions are centred 8 px above the bottom edge.
    const float caption_y = b.y + b.height - 8.0f;
    if (drawbar) {
        // In drawbar style the value takes the caption's place while hovered or dragged, or
        // whenever there is no label.
        if ((over && !disabled_) || dragging || !label_) {
            text_at(display, FONT_MONO, caption_y, 16.0f, value_text);
        } else {
            text_at(*label_, font_, caption_y, 16.0f, caption);
        }
    } else {
        // The plain style's value sits in the top band, centred 5.5 px down.
        text_at(display, FONT_MONO, b.y + 5.5f, 15.0f, value_text);
        if (label_) {
            text_at(*label_, font_, caption_y, 16.0f, caption);
        }
    }
}

} // namespace tavlin::widgets
