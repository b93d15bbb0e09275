#pragma once

// Three children stacked: a top child, a square centre and a bottom child,
// with a fixed gap between them (the XY pad block: the Y axis control, the
// pad, the X axis control). The square takes the smaller of the width and the
// height the other two leave, capped; the top and bottom are then laid out
// again at the square's width, so the column is exactly as wide as the square.
// It draws nothing of its own.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/children.hpp"

#include <vector>

namespace tavlin::widgets {

// The side of the centre square for a width, the height left for it and the
// cap (none when not a number); 240 when neither width nor height bounds it.
float three_slot_side(float width, float remaining_height, float max_centre);

template <class M>
class ThreeSlotColumn final : public platform::gui::UiWidget<M> {
public:
    ThreeSlotColumn(platform::gui::Element<M> top, platform::gui::Element<M> centre,
                    platform::gui::Element<M> bottom, float spacing, float max_centre)
        : spacing_(spacing), max_centre_(max_centre) {
        children_.push_back(std::move(top));
        children_.push_back(std::move(centre));
        children_.push_back(std::move(bottom));
    }

    platform::gui::SizeRules measure() const override {
        return {platform::gui::SizeRule::shrink(), platform::gui::SizeRule::fill()};
    }

    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override {
        using namespace platform::gui;
        if (state.children.size() != 3) {
            return {};
        }
        const float width = limits.max.width, height = limits.max.height;
        const LayoutLimits loose{{0.0f, 0.0f}, {width, height}};
        const float top_height = arrange_child(state, 0, loose, context).size().height;
        const float bottom_height = arrange_child(state, 2, loose, context).size().height;
        const float side = three_slot_side(
            width, height - top_height - bottom_height - 2.0f * spacing_, max_centre_);
        auto exact_width = [side](float max_height) {
            return LayoutLimits{{side, 0.0f}, {side, max_height}};
        };
        LayoutNode top = arrange_child(state, 0, exact_width(top_height), context);
        LayoutNode centre = arrange_child(state, 1, exact_width(side), context);
        LayoutNode bottom = arrange_child(state, 2, exact_width(bottom_height), context);
        top.move_to({0.0f, 0.0f});
        centre.move_to({0.0f, top_height + spacing_});
        // Below the full square, even when the centre chose to be smaller.
        bottom.move_to({0.0f, top_height + side + 2.0f * spacing_});
        std::vector<LayoutNode> nodes;
        nodes.push_back(std::move(top));
        nodes.push_back(std::move(centre));
        nodes.push_back(std::move(bottom));
        return LayoutNode::with_children(
            {side, top_height + side + bottom_height + 2.0f * spacing_}, std::move(nodes));
    }

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override {
        if (complete(state, layout)) {
            platform::gui::paint_children(children_, state, painter, context, layout, pointer);
        }
    }
    std::vector<platform::gui::WidgetState> child_states() const override {
        return platform::gui::new_child_states(children_);
    }
    void reconcile(platform::gui::WidgetState& state) const override {
        platform::gui::reconcile_children(state.children, platform::gui::widgets_of(children_));
    }
    void visit(platform::gui::WidgetState& state, platform::gui::Layout layout,
               platform::gui::WidgetVisitor& visitor) override {
        if (complete(state, layout)) {
            platform::gui::visit_children(children_, state, layout, visitor);
        }
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<M>& sink) override {
        if (complete(state, layout)) {
            platform::gui::handle_children(children_, state, event, layout, pointer, sink);
        }
    }
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override {
        if (!complete(state, layout)) {
            return platform::gui::CursorShape::None;
        }
        return platform::gui::children_cursor(children_, state, layout, pointer);
    }
    platform::gui::Popup<M> popup(platform::gui::WidgetState& state,
                                  platform::gui::Layout layout) override {
        if (!complete(state, layout)) {
            return nullptr;
        }
        return platform::gui::children_popup(children_, state, layout);
    }

private:
    platform::gui::LayoutNode arrange_child(platform::gui::WidgetState& state, std::size_t i,
                                            const platform::gui::LayoutLimits& limits,
                                            platform::gui::LayoutContext& context) {
        return children_[i]->arrange(state.children[i], limits, context);
    }
    // The children are reached only when the states and the layout hold all three.
    static bool complete(const platform::gui::WidgetState& state, platform::gui::Layout layout) {
        return state.children.size() == 3 && layout.child_count() == 3;
    }

    std::vector<platform::gui::Element<M>> children_;
    float spacing_;
    float max_centre_;
};

} // namespace tavlin::widgets
