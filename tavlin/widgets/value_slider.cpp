/*
 * Lays out and paints the value slider. ValueSliderGeometry maps the bounds to a track that starts
 * 6 in from each side and lies 6 above the bottom, and it maps a normalized value to a thumb x.
 * Paint uses that geometry for the groove, the fill and the thumb, and track_of hands the same
 * geometry to the slider input, so drawing and dragging agree on positions.
 */
#include "tavlin/widgets/value_slider.hpp"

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

constexpr float kTrackInset = 6.0f;
constexpr float kLabelledHeight = 31.0f;
constexpr float kBareHeight = 12.0f;
constexpr float kThumbSize = 12.0f;
constexpr float kRowHeight = 15.0f;

} // namespace

ValueSliderGeometry ValueSliderGeometry::of(const Rect& bounds) {
    // With a width of 100, left is x + 6 and travel is 88; any width of 13 or less clamps travel
    // to 1.
    const float travel = bounds.width - 2.0f * kTrackInset;
    // At least one pixel, so that the position mapping never divides by zero.
    return {bounds.x + kTrackInset, travel > 1.0f ? travel : 1.0f,
            bounds.y + bounds.height - kTrackInset};
}

float ValueSliderGeometry::thumb_x(float value) const {
    // Values outside 0..1 are clamped, so the thumb never leaves the track.
    return left + clamp_unit(value) * travel;
}

LayoutNode ValueSlider::arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) {
    const float width = limits.resolve_width(width_, 0.0f);
    // A fixed height rule wins; otherwise the height is 31 with a label row and 12 without. It is
    // then capped by the limit and floored at zero.
    float height = height_.kind == SizeRule::Kind::Fixed ? height_.value
                                                         : (label_ ? kLabelledHeight : kBareHeight);
    height = std::min(height, limits.max.height);
    return LayoutNode::leaf({width, height >= 0.0f ? height : 0.0f});
}

void ValueSlider::paint(const WidgetState& widget_state, Painter& painter, const PaintContext&,
                        Layout layout, PointerState pointer) const {
    const SliderState& s = widget_state.as<SliderState>();
    const Rect b = layout.bounds();
    const ValueSliderGeometry g = ValueSliderGeometry::of(b);
    const bool dragging = s.drag.dragging() && !disabled_;
    const bool over = pointer.is_over(b) && !disabled_;
    const float a = disabled_ ? 0.4f : 1.0f;
    const Colour fill = disabled_ ? BORDER : colour_;
    const Colour value_text = disabled_ ? TEXT_DIM : (dragging ? colour_ : TEXT_PRIMARY);
    const Colour label_text = disabled_ ? TEXT_DIM : TEXT_SECONDARY;

    if (label_) {
        const Rect row{b.x, b.y, b.width, kRowHeight};
        const float y = b.y + kRowHeight / 2.0f;
        const float size = text_size_;
        draw_text(painter, *label_, font_, Alignment::Start, row, size, b.x, y, label_text);
        // Without a valid parameter the value text is empty.
        const std::string display =
            param_.valid() ? param_.parameter->normalized_to_text(shown_normalized(param_), true)
                           : std::string();
        draw_text(painter, display, FONT_MONO, Alignment::End, row, size, b.x + b.width, y,
                  value_text);
    }

    // The groove is 6 high and ends 3 above the bottom. It reaches 3 past each end of the travel,
    // centred on track_y.
    paint_recessed_box(painter, {b.x + 3.0f, b.y + b.height - 9.0f, g.travel + 6.0f, 6.0f}, 3.0f,
                       a);

    const float thumb = g.thumb_x(shown_normalized(param_));
    // A bipolar fill runs from the track's centre to the thumb in either direction. Taking min and
    // abs keeps the length positive, and the fill extends 2 past each end.
    const float start = bipolar_ ? g.left + g.travel / 2.0f : g.left;
    const float left = std::min(start, thumb), length = std::abs(thumb - start);
    const Colour fill_colour = over && !dragging ? lighten(fill, 0.2f) : fill;
    fill_rounded_rect(painter, {left - 2.0f, b.y + b.height - 8.0f, length + 4.0f, 4.0f},
                      fill_colour, 2.0f);

    // Hover or a drag lightens the thumb and adds a coloured outline, which is stronger while
    // dragging.
    const float t = (over || dragging) && !disabled_ ? 0.08f : 0.0f;
    const Rect thumb_box{thumb - kThumbSize / 2.0f, g.track_y - kThumbSize / 2.0f, kThumbSize,
                         kThumbSize};
    paint_raised_box(painter, thumb_box, lighten(kGreyHandleTop, t), lighten(kGreyHandleBottom, t),
                     6.0f, a);
    if ((over || dragging) && !disabled_) {
        painter.fill_box(
            {thumb_box,
             {colour_.with_alpha(dragging ? 0.6f : 0.35f), 1.0f, CornerRadii::all(6.0f)},
             {}},
            TRANSPARENT);
    }
}

} // namespace tavlin::widgets
