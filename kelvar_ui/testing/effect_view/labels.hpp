#pragma once

// For the effect views' tests: the labels a view painted, as the boxes they
// take, and the check that they all fit: inside the view and apart.

#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvar_ui::widgets::effect_view::testing {

struct PaintedLabel {
    std::string text;
    Rect box;
};

// The texts painted at the labels' size, with their boxes.
inline std::vector<PaintedLabel> painted_labels(const platform::gui::RecordingPainter& painter) {
    std::vector<PaintedLabel> labels;
    for (const platform::gui::RecordedText& t : painter.texts()) {
        if (t.size == kLabelSize) {
            labels.push_back({t.text, label_box(t.text, t.horizontal, t.position.x, t.position.y)});
        }
    }
    return labels;
}

// Every label inside the bounds, and no two closer than the gaps.
inline void expect_labels_fit(const std::vector<PaintedLabel>& labels, const Rect& bounds,
                              const std::string& where) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Rect& box = labels[i].box;
        EXPECT_TRUE(box.x >= bounds.x && box.y >= bounds.y && box.right() <= bounds.right() &&
                    box.bottom() <= bounds.bottom())
            << where << ": \"" << labels[i].text << "\" leaves the view";
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(labels_clash(labels[j].box, box))
                << where << ": \"" << labels[j].text << "\" and \"" << labels[i].text
                << "\" overlap";
        }
    }
}

} // namespace kelvar_ui::widgets::effect_view::testing
