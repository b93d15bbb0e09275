#pragma once

// The small texts of the effect views: Geist Mono at size 9, anchored as
// draw_text anchors them, and the decade marks of the 20 Hz .. 20 kHz axis.
//
// A view gathers its labels in a ViewLabels, most important first: a label
// is drawn only where it fits (inside its room, apart from the labels kept
// before it and from the places kept clear), so that a small view shows
// fewer labels instead of labels on top of each other, and an axis shows
// every second or third mark when its marks stand too close.

#include "platform/gui_toolkit/painter.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvar_ui::widgets::effect_view {

using platform::gui::Alignment;
using platform::gui::Colour;
using platform::gui::Point;
using platform::gui::Rect;

inline constexpr float kLabelSize = 9.0f;
// How high a label's glyphs stand at that size, from the tops of the tallest
// letters and digits to the bottoms of the descenders.
inline constexpr float kLabelHeight = 8.0f;
// The least room between two labels side by side (a little less than one
// character), and above one another.
inline constexpr float kLabelGapAcross = 4.0f;
inline constexpr float kLabelGapDown = 1.0f;

void view_label(platform::gui::Painter& painter, const Rect& clip, std::string_view text,
                Alignment alignment, float x, float y, Colour colour);

// The box a label's text takes: as wide as its estimated advance (exact for
// Geist Mono, whose characters are 0.6 of the size wide), kLabelHeight high,
// with its start, centre or end at x and centred on y.
Rect label_box(std::string_view text, Alignment alignment, float x, float y);

// Whether two label boxes stand closer than the gaps: they would read as one.
bool labels_clash(const Rect& a, const Rect& b);

struct ViewLabel {
    std::string text;
    Alignment alignment = Alignment::Start;
    Point at; // the anchor draw_text takes
    Colour colour;

    Rect box() const { return label_box(text, alignment, at.x, at.y); }
};

// The step k that thins an axis: labels 0, k, 2k, ... of the marks (in order
// along the axis) are the most that stand apart, neighbour from neighbour.
std::size_t axis_step(std::span<const ViewLabel> marks);

class ViewLabels {
public:
    // Every label must lie inside `area` (the view's panel).
    explicit ViewLabels(const Rect& area) : area_(area) {}

    // A place no later label may come near (an inset, a legend drawn apart).
    void keep_clear(const Rect& box) { taken_.push_back(box); }

    // Keeps the label when its box lies inside the area and inside `room`,
    // and clashes with nothing kept before; tells whether it was kept.
    bool add(ViewLabel label);
    bool add(ViewLabel label, const Rect& room);

    // The marks of an axis, in order along it: thinned by axis_step, then
    // each added as above.
    void add_axis(std::vector<ViewLabel> marks);
    void add_axis(std::vector<ViewLabel> marks, const Rect& room);

    const std::vector<ViewLabel>& labels() const { return labels_; }

    void paint(platform::gui::Painter& painter, const Rect& clip) const;

private:
    Rect area_;
    std::vector<Rect> taken_;
    std::vector<ViewLabel> labels_;
};

// 100 Hz, 1 kHz and 10 kHz: how far across the axis (log10(f / 20) / 3) and their labels.
struct DecadeMark {
    float at;
    const char* label;
};
inline constexpr DecadeMark kDecadeMarks[] = {
    {0.23299f, "100"}, {0.56632334f, "1k"}, {0.89965665f, "10k"}};

// The decade marks' labels under a frequency axis from x across width, centred on y, for
// add_axis.
std::vector<ViewLabel> decade_labels(float x, float width, float y);

} // namespace kelvar_ui::widgets::effect_view
