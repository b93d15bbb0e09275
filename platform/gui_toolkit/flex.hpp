#pragma once

// The row and column layout: children one after the other along the main
// axis with spacing, filling children sharing what the others leave by their
// portions, and every child aligned across.

#include "platform/gui_toolkit/widget.hpp"

#include <vector>

namespace platform::gui {

enum class Axis : unsigned char { Horizontal, Vertical };

struct FlexChild {
    WidgetBase* widget = nullptr;
    WidgetState* state = nullptr;
};

struct FlexOptions {
    Axis axis = Axis::Vertical;
    SizeRule width = SizeRule::shrink();
    SizeRule height = SizeRule::shrink();
    Padding padding;
    float spacing = 0.0f;
    Alignment align_items = Alignment::Start; // across the main axis
    float max_width = UNBOUNDED;
    float max_height = UNBOUNDED;
};

LayoutNode flex_arrange(const FlexOptions& options, const LayoutLimits& limits,
                        const std::vector<FlexChild>& children, LayoutContext& context);

} // namespace platform::gui
