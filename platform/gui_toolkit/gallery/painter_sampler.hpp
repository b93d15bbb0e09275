#pragma once

// Every painter operation in a row of cells: stroke caps, joins and dashes,
// filled shapes, gradients, clip layers, translation, cached shapes, boxes
// with four radii, borders and shadows.

#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/widget.hpp"

namespace platform::gui {

class PainterSampler final : public WidgetBase {
public:
    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fill()}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fill(), SizeRule::fill(), {}));
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override;
    StateType state_type() const override { return StateType::of<SamplerState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        return std::make_unique<SamplerState>();
    }

private:
    struct SamplerState final : StateBase {
        mutable ShapeCache cache;
    };
};

} // namespace platform::gui
