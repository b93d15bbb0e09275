/*
 * Wraps one child in a box that adds padding, its own size rules and caps, alignment of the child
 * within the leftover room, and a painted style. The constructor seeds the width and height rules
 * from the child's preferred size, and the chainable setters then override them. Layout narrows
 * the parent's limits by these rules, lays the child out inside the padding, then places it by
 * alignment. Painting draws the style box first and the child over it, optionally clipped.
 */
#pragma once

// One child with padding, size rules, alignment of the child inside, and a
// style: background, border, shadow and the text colour its content inherits.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/single_child.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"

namespace platform::gui {

template <class M>
class Container final : public SingleChild<M> {
public:
    // Starting from shrink and enclosing the child's rules means a child that fills makes the
    // container fill too, unless width() or height() replace the rule later.
    explicit Container(Element<M> content) : SingleChild<M>(std::move(content)) {
        SizeRules rules = this->content_->preferred_size();
        width_ = SizeRule::shrink().enclose(rules.width);
        height_ = SizeRule::shrink().enclose(rules.height);
    }

    // Each setter stores its value and returns the container as an rvalue, so calls chain on the
    // temporary from container() and the result can be moved into a parent.
    Container&& padding(Padding p) {
        padding_ = p;
        return std::move(*this);
    }
    Container&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    Container&& height(SizeRule r) {
        height_ = r;
        return std::move(*this);
    }
    Container&& max_width(float w) {
        max_width_ = w;
        return std::move(*this);
    }
    Container&& max_height(float h) {
        max_height_ = h;
        return std::move(*this);
    }
    Container&& align_x(Alignment a) {
        align_x_ = a;
        return std::move(*this);
    }
    Container&& align_y(Alignment a) {
        align_y_ = a;
        return std::move(*this);
    }
    Container&& centre_y() { return align_y(Alignment::Centre); }
    Container&& centre_x() { return align_x(Alignment::Centre); }
    Container&& style(ContainerStyle s) {
        style_ = std::move(s);
        return std::move(*this);
    }
    // Clip the content to the container's bounds.
    Container&& clip(bool on) {
        clip_ = on;
        return std::move(*this);
    }

    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& parent,
                       LayoutContext& context) override {
        // Caps are applied before the container's own rules. The UNBOUNDED defaults leave the
        // parent's limits as they are.
        LayoutLimits limits =
            parent.max_width(max_width_).max_height(max_height_).width(width_).height(height_);
        // Loosening lets the child come out smaller than the room inside the padding, which is
        // what gives the alignment below something to do.
        LayoutLimits inner = limits.shrink(padding_).loosen();
        LayoutNode child = this->arrange_content(state, inner, context);
        Size content{child.size().width + padding_.horizontal(),
                     child.size().height + padding_.vertical()};
        // The final size follows the container's rules with child plus padding as the content
        // size, so it can be larger than the child: a fixed 200-wide box with 10 padding on each
        // side leaves room_w = 180 for a narrower child to be aligned in.
        Size size = limits.resolve(width_, height_, content);
        float room_w = size.width - padding_.horizontal();
        float room_h = size.height - padding_.vertical();
        child.move_to({padding_.left + align_offset(align_x_, room_w, child.size().width),
                       padding_.top + align_offset(align_y_, room_h, child.size().height)});
        return LayoutNode::with_children(size, {std::move(child)});
    }
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override {
        Rect b = layout.bounds();
        // The style box is painted before the content so the child draws over the background and
        // border.
        paint_style_box(painter, b, style_.background, style_.border, style_.shadow);
        PaintContext inner = context;
        // Only a set text colour overrides the one inherited from the parent context.
        if (style_.text_colour) {
            inner.text_colour = *style_.text_colour;
        }
        if (clip_) {
            // Narrowing the viewport keeps the content's own culling in step with the clip layer.
            inner.viewport = context.viewport.intersection(b);
            painter.with_clip_layer(
                b, [&] { this->paint_content(state, painter, inner, layout, pointer); });
        } else {
            this->paint_content(state, painter, inner, layout, pointer);
        }
    }

private:
    Padding padding_;
    SizeRule width_;
    SizeRule height_;
    float max_width_ = UNBOUNDED;
    float max_height_ = UNBOUNDED;
    Alignment align_x_ = Alignment::Start;
    Alignment align_y_ = Alignment::Start;
    ContainerStyle style_;
    bool clip_ = false;
};

template <class M>
Container<M> container(Element<M> content) {
    return Container<M>(std::move(content));
}

} // namespace platform::gui
