/*
 * Places and paints the effect views' small labels. label_box turns a text and its anchor into the
 * box its glyphs take, and labels_clash compares two boxes grown by half the gaps. ViewLabels
 * keeps a label only when its box fits both the panel and the given room and clashes with no box
 * kept before it, so the order of adds sets which labels win. add_axis first finds with axis_step
 * the smallest step at which an axis's marks stand apart, then offers every step-th mark from the
 * first.
 */
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"

#include <algorithm>

namespace kelvar_ui::widgets::effect_view {

namespace {

// Rounding in the positions must not drop a label that fits to the pixel.
constexpr float kFitTolerance = 0.01f;

// Compares edges rather than testing overlap; the 0.01 slack lets a box whose right edge computes
// to room.right() + 0.005 still count as inside.
bool inside(const Rect& box, const Rect& room) {
    return box.x >= room.x - kFitTolerance && box.y >= room.y - kFitTolerance &&
           box.right() <= room.right() + kFitTolerance &&
           box.bottom() <= room.bottom() + kFitTolerance;
}

// The box grown by half the gaps on every side: two grown boxes overlap
// exactly when the boxes stand closer than the gaps.
Rect with_half_gaps(const Rect& box) {
    return {box.x - kLabelGapAcross / 2.0f, box.y - kLabelGapDown / 2.0f,
            box.width + kLabelGapAcross, box.height + kLabelGapDown};
}

} // namespace

void view_label(platform::gui::Painter& painter, const Rect& clip, std::string_view text,
                Alignment alignment, float x, float y, Colour colour) {
    theme::draw_text(painter, text, theme::FONT_MONO, alignment, clip, kLabelSize, x, y, colour);
}

Rect label_box(std::string_view text, Alignment alignment, float x, float y) {
    const float width = theme::text_width(text, kLabelSize).width;
    float left = x;
    // Start keeps x as the left edge; Centre puts x in the middle, so a label w wide spans x - w/2
    // .. x + w/2; End ends the box at x.
    if (alignment == Alignment::Centre) {
        left = x - width / 2.0f;
    } else if (alignment == Alignment::End) {
        left = x - width;
    }
    return {left, y - kLabelHeight / 2.0f, width, kLabelHeight};
}

bool labels_clash(const Rect& a, const Rect& b) {
    return with_half_gaps(a).intersects(with_half_gaps(b));
}

// Tries steps 1, 2, ... and for each checks only the pairs that step keeps side by side (marks i -
// step and i); the first step with no clash wins. With three marks where the first two clash, step
// 1 fails, and step 2 compares only marks 0 and 2.
std::size_t axis_step(std::span<const ViewLabel> marks) {
    for (std::size_t step = 1; step < marks.size(); ++step) {
        bool apart = true;
        for (std::size_t i = step; i < marks.size() && apart; i += step) {
            apart = !labels_clash(marks[i - step].box(), marks[i].box());
        }
        if (apart) {
            return step;
        }
    }
    // One mark alone, or none: nothing to keep apart.
    return std::max<std::size_t>(marks.size(), 1);
}

bool ViewLabels::add(ViewLabel label) {
    return add(std::move(label), area_);
}

bool ViewLabels::add(ViewLabel label, const Rect& room) {
    const Rect box = label.box();
    // The room only narrows the panel: a label must fit both, so an axis room reaching past the
    // panel lets nothing out.
    if (!inside(box, area_) || !inside(box, room)) {
        return false;
    }
    // taken_ holds the kept labels' boxes and every keep_clear box, so both block a new label.
    const bool clashes = std::any_of(taken_.begin(), taken_.end(),
                                     [&](const Rect& taken) { return labels_clash(box, taken); });
    if (clashes) {
        return false;
    }
    taken_.push_back(box);
    labels_.push_back(std::move(label));
    return true;
}

void ViewLabels::add_axis(std::vector<ViewLabel> marks) {
    add_axis(std::move(marks), area_);
}

void ViewLabels::add_axis(std::vector<ViewLabel> marks, const Rect& room) {
    const std::size_t step = axis_step(marks);
    // A mark the step keeps can still be refused by add (no fit, or a clash with an earlier
    // label); its place stays empty and no skipped mark stands in for it.
    for (std::size_t i = 0; i < marks.size(); i += step) {
        add(std::move(marks[i]), room);
    }
}

std::vector<ViewLabel> decade_labels(float x, float width, float y) {
    std::vector<ViewLabel> labels;
    for (const DecadeMark& mark : kDecadeMarks) {
        labels.push_back(
            {mark.label, Alignment::Centre, {x + width * mark.at, y}, theme::TEXT_DIM});
    }
    return labels;
}

void ViewLabels::paint(platform::gui::Painter& painter, const Rect& clip) const {
    for (const ViewLabel& label : labels_) {
        view_label(painter, clip, label.text, label.alignment, label.at.x, label.at.y,
                   label.colour);
    }
}

} // namespace kelvar_ui::widgets::effect_view
