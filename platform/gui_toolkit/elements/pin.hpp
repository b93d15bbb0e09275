#pragma once

// A child placed at a point inside a layer that fills its parent (an item
// that follows the pointer, a dragged row).

#include "platform/gui_toolkit/elements/single_child.hpp"

namespace platform::gui {

template <class M>
class Pin final : public SingleChild<M> {
public:
    Pin(Element<M> content, Point at) : SingleChild<M>(std::move(content)), at_(at) {}

    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fill()}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override {
        Size size = limits.resolve(SizeRule::fill(), SizeRule::fill(), {});
        LayoutLimits room = LayoutLimits::loose(
            {std::max(size.width - at_.x, 0.0f), std::max(size.height - at_.y, 0.0f)});
        LayoutNode child = this->arrange_content(state, room, context);
        child.move_to(at_);
        return LayoutNode::with_children(size, {std::move(child)});
    }

private:
    Point at_;
};

template <class M>
Pin<M> pin(Element<M> content, Point at) {
    return Pin<M>(std::move(content), at);
}

} // namespace platform::gui
