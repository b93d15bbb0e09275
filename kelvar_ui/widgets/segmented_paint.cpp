// The segmented selector's look: a recessed track with the selected cell
// raised out of it (or every cell raised, the selected one pressed in), labels
// with optional captions and state dots, and curve cells.

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/segmented.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using namespace theme;

namespace {

constexpr float kTrackRadius = 8.0f;
constexpr float kCellRadius = 6.0f;
// How much a hovered raised cell that is not shown selected is lightened.
constexpr float kHoverLift = 0.08f;
constexpr float kCaptionSize = 10.0f;
constexpr float kCaptionDrop = 8.0f; // the caption's centre below the cell's
constexpr float kLabelLift = 7.0f;   // a captioned label's centre above the cell's
constexpr float kCurveWidth = 22.0f;
constexpr float kCurveHeight = 12.0f;
// The curve is sampled at 49 points, joined by 48 strokes.
constexpr int kCurveSegments = 48;

} // namespace

void segment_icon_curve(Painter& painter, const std::function<float(float)>& curve, Colour colour,
                        float cx, float cy, float w, float h) {
    // The curve spans w left to right around cx. A value v is drawn v x h/2 above cy, so positive
    // values go up.
    const float x0 = cx - w / 2.0f;
    auto point = [&](int k) {
        const float t = float(k) / float(kCurveSegments);
        // A periodic shape is not read at its wrap point.
        const float v = std::clamp(curve(std::min(t, 0.9999f)), -1.0f, 1.0f);
        return Point{x0 + t * w, cy - v * h / 2.0f};
    };
    // Each stroke starts where the last ended, forming one polyline.
    Point previous = point(0);
    for (int k = 1; k <= kCurveSegments; ++k) {
        const Point next = point(k);
        stroke_line(painter, colour, previous, next, 1.5f);
        previous = next;
    }
}

void SegmentedSelector::paint(const WidgetState& widget_state, Painter& painter,
                              const PaintContext&, Layout layout, PointerState) const {
    const SegmentedState& s = widget_state.as<SegmentedState>();
    const Rect bounds = layout.bounds();
    const SegmentValues values = SegmentValues::of(param_);
    const std::size_t value = values.value_index(param_);
    // value is the parameter's cell and selected the one drawn selected; they differ only under a
    // shown_index override.
    const std::size_t selected = shown(values);

    paint_recessed_box(painter, bounds, kTrackRadius, 1.0f);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        Rect cell = segment_rect(bounds, cells_.size(), i);
        // A strip too narrow for its cells gives negative sizes; they are clamped to zero before
        // drawing.
        cell.width = std::max(cell.width, 0.0f);
        cell.height = std::max(cell.height, 0.0f);
        const bool hovered = s.hovered == i;
        const bool is_shown = selected == i;
        const Point centre = cell.centre();

        if (raised_) {
            // In raised mode every cell is a box: the shown one pressed in, the others raised and
            // lightened when hovered.
            const float t = hovered && !is_shown ? kHoverLift : 0.0f;
            const Colour top = lighten(RAISED_TOP, t), bottom = lighten(RAISED_BOTTOM, t);
            if (is_shown) {
                paint_pressed_box(painter, cell, top, bottom, kCellRadius, 1.0f);
            } else {
                paint_raised_box(painter, cell, top, bottom, kCellRadius, 1.0f);
            }
        } else if (is_shown) {
            paint_raised_box(painter, cell, RAISED_TOP, RAISED_BOTTOM, kCellRadius, 1.0f);
        } else if (hovered) {
            fill_rounded_rect(painter, cell, WHITE.with_alpha(0.035f), kCellRadius);
        }
        // The parameter's own cell, when another one is shown selected.
        if (selected != value && value == i) {
            // Only the border is drawn; the fill is transparent.
            painter.fill_box({cell, {BORDER, 1.0f, CornerRadii::all(kCellRadius)}, {}},
                             TRANSPARENT);
        }

        const SegmentCell& content = cells_[i];
        if (content.is_curve()) {
            // Three pixels stay clear on each side. A NaN width falls back to 22, and the curve is
            // never under 1 pixel wide.
            const float room = cell.width - 6.0f;
            const float w =
                std::isnan(room) ? kCurveWidth : std::max(std::min(kCurveWidth, room), 1.0f);
            segment_icon_curve(painter, content.curve, is_shown ? accent_ : TEXT_SECONDARY,
                               centre.x, centre.y, w, kCurveHeight);
            continue;
        }
        // Cells past the end of the caption list get no caption and keep their label centred.
        const bool captioned = i < captions_.size();
        const Colour label_colour = is_shown || hovered ? TEXT_PRIMARY : TEXT_SECONDARY;
        float label_x = centre.x;
        const float label_y = captioned ? centre.y - kLabelLift : centre.y;
        // In raised mode the dot and the label are centred together. The 2-pixel dot sits at the
        // left, and the label starts 9 pixels in.
        if (raised_) {
            const float text = text_width(content.label, text_size_).width;
            const float left = centre.x - (text + 9.0f) / 2.0f;
            fill_circle(painter, is_shown ? accent_ : BORDER, left + 2.0f, label_y, 2.0f);
            label_x = left + 9.0f + text / 2.0f;
        }
        if (captioned) {
            // The caption sits 8 pixels below the cell's centre, while a captioned label moves 7
            // above it.
            draw_text(painter, captions_[i], FONT_MONO, Alignment::Centre, cell, kCaptionSize,
                      centre.x, centre.y + kCaptionDrop,
                      is_shown && raised_ ? TEXT_SECONDARY : GREY_MID);
        }
        // Only the shown cell's label uses the medium face; the others use the configured font.
        draw_text(painter, content.label, is_shown ? FONT_UI_MEDIUM : font_, Alignment::Centre,
                  cell, text_size_, label_x, label_y, label_colour);
    }
}

} // namespace kelvar_ui::widgets
