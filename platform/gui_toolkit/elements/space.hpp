/*
 * Spacer widget that only takes up room. It reports its two size rules, resolves them against the
 * limits with no content size, and paints nothing. The helper functions build the usual spacers.
 */
#pragma once

// Empty room of a given size rule: spacers between children, flexible gaps.

#include "platform/gui_toolkit/widget.hpp"

namespace platform::gui {

class Space final : public WidgetBase {
public:
    Space(SizeRule width, SizeRule height) : width_(width), height_(height) {}

    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        // The empty content size leaves the size to the rules and limits alone.
        return LayoutNode::leaf(limits.resolve(width_, height_, {}));
    }
    void paint(const WidgetState&, Painter&, const PaintContext&, Layout,
               PointerState) const override {}

private:
    SizeRule width_;
    SizeRule height_;
};

inline Space space(SizeRule width, SizeRule height) {
    return {width, height};
}
// Fills the width by default and shrinks the height; vertical_space does the same on the other
// axis.
inline Space horizontal_space(SizeRule width = SizeRule::fill()) {
    return {width, SizeRule::shrink()};
}
inline Space vertical_space(SizeRule height = SizeRule::fill()) {
    return {SizeRule::shrink(), height};
}

} // namespace platform::gui
