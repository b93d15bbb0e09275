/*
 * Lays out a row or a column in three passes. The first pass arranges the children that do not
 * fill the main axis, in order, each offered whatever main space is still free. The second pass
 * splits what remains among the filling children by their portions. The third re-arranges children
 * that fill across a shrinking line at the cross size their siblings set. The Axes helper maps
 * main and cross to width and height, so a single code path serves both directions. The line then
 * resolves its own size and places children along the main axis with spacing, aligning each one
 * across.
 */
#include "platform/gui_toolkit/flex.hpp"

#include <algorithm>
#include <cmath>

namespace platform::gui {
namespace {

// Axis-neutral access: `main` is x/width in a row, y/height in a column.
struct Axes {
    bool row;
    float main(Size s) const { return row ? s.width : s.height; }
    float cross(Size s) const { return row ? s.height : s.width; }
    SizeRule main(const SizeRules& r) const { return row ? r.width : r.height; }
    SizeRule cross(const SizeRules& r) const { return row ? r.height : r.width; }
    Size size(float main, float cross) const { return row ? Size{main, cross} : Size{cross, main}; }
    Point point(float main, float cross) const {
        return row ? Point{main, cross} : Point{cross, main};
    }
    float main_start(const Padding& p) const { return row ? p.left : p.top; }
    float cross_start(const Padding& p) const { return row ? p.top : p.left; }
};

// Takes sizes in main and cross order and converts them to width and height order for the child's
// limits.
LayoutLimits child_limits(const Axes& axes, float min_main, float max_main, float min_cross,
                          float max_cross) {
    return {axes.size(min_main, min_cross), axes.size(max_main, max_cross)};
}

} // namespace

LayoutNode flex_arrange(const FlexOptions& options, const LayoutLimits& parent_limits,
                        const std::vector<FlexChild>& children, LayoutContext& context) {
    Axes axes{options.axis == Axis::Horizontal};
    // The options' maximums and fixed or fill rules narrow the parent's limits before padding is
    // taken off.
    LayoutLimits limits = parent_limits.max_width(options.max_width)
                              .max_height(options.max_height)
                              .width(options.width)
                              .height(options.height);
    LayoutLimits inner = limits.shrink(options.padding);
    float max_main = axes.main(inner.max);
    float max_cross = axes.cross(inner.max);
    std::size_t n = children.size();
    // There are n - 1 gaps, so zero children or one child use no spacing. For example, four
    // children with spacing 10 use 30.
    float total_spacing = n > 1 ? options.spacing * float(n - 1) : 0.0f;
    // Clamped at 0 so that an overfull line never offers negative room.
    float available = std::max(max_main - total_spacing, 0.0f);
    // When the main axis is unbounded there is no space to share, so filling children are arranged
    // in the first pass like shrinking ones.
    bool main_bounded = std::isfinite(available);

    SizeRule own_cross = axes.cross(SizeRules{options.width, options.height});
    // The cross size is known up front only when the line's own cross rule is Fixed or Fill and
    // the inner maximum is finite. In that case every cross-filling child is given exactly that
    // size.
    bool cross_known = own_cross.kind != SizeRule::Kind::Shrink && std::isfinite(max_cross);
    float known_cross = cross_known ? max_cross : 0.0f;
    // A fixed cross size is already the inner maximum; a shrinking container
    // only knows its cross size once the non-filling children are measured.

    std::vector<LayoutNode> nodes(n);
    // Marks children that fill across a line whose cross size is still unknown. Their first
    // arrangement is provisional.
    std::vector<bool> deferred(n, false);
    float used = 0.0f;
    // The cross size starts at the inner minimum and grows to the largest measured non-deferred
    // child.
    float cross = axes.cross(inner.min);
    float fill_sum = 0.0f;

    auto arrange_child = [&](std::size_t i, float min_main, float max_main_child) {
        SizeRules rules = children[i].widget->measure();
        bool fills_cross = axes.cross(rules).fills();
        float min_c = 0.0f, max_c = max_cross;
        // Minimum equal to maximum forces the child to span the known cross size exactly.
        if (fills_cross && cross_known) {
            min_c = known_cross;
            max_c = known_cross;
        } else if (fills_cross) {
            deferred[i] = true;
        }
        nodes[i] = children[i].widget->arrange(
            *children[i].state, child_limits(axes, min_main, max_main_child, min_c, max_c),
            context);
        // A child that fills a known cross already has that size, and a deferred child is sized
        // later. So only children that do not fill across grow the line's cross size.
        if (!fills_cross || !cross_known) {
            if (!deferred[i]) {
                cross = std::max(cross, axes.cross(nodes[i].size()));
            }
        }
    };

    for (std::size_t i = 0; i < n; ++i) {
        SizeRule main_rule = axes.main(children[i].widget->measure());
        // Fillers are skipped here and their portions summed, so that they share only what the
        // fixed and shrinking children leave.
        if (main_rule.fills() && main_bounded) {
            fill_sum += main_rule.portion();
            continue;
        }
        // Each child may take only what earlier children left. With width 100, spacing 10 and
        // children of 80, fill and 30, available is 80. The first child uses all of it, so the
        // last child is offered 0.
        arrange_child(i, 0.0f, main_bounded ? std::max(available - used, 0.0f) : UNBOUNDED);
        used += axes.main(nodes[i].size());
    }

    if (fill_sum > 0.0f) {
        float remaining = std::max(available - used, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            SizeRule main_rule = axes.main(children[i].widget->measure());
            if (!main_rule.fills()) {
                continue;
            }
            // For example, 170 remaining with portions 1 and 2 gives fill_sum 3, so the shares are
            // 56.67 and 113.33.
            float share = remaining * main_rule.portion() / fill_sum;
            // The minimum is 0, so a filler can end up smaller than its share if it arranges
            // smaller.
            arrange_child(i, 0.0f, share);
            used += axes.main(nodes[i].size());
        }
    }

    // Children that fill across a shrinking container take the cross size
    // the others set (or their own, when every child fills across).
    bool any_fixed_cross = false;
    // The check is whether any child did not defer, meaning its cross size was measured rather
    // than left open.
    for (std::size_t i = 0; i < n; ++i) {
        any_fixed_cross = any_fixed_cross || !deferred[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!deferred[i]) {
            continue;
        }
        // Deferred children are arranged again with their first-pass main size and the cross size
        // the others set. In a shrink-height row with siblings 30 and 12 tall, a fill-height child
        // becomes 30 tall.
        if (any_fixed_cross) {
            float main = axes.main(nodes[i].size());
            nodes[i] = children[i].widget->arrange(
                *children[i].state, child_limits(axes, main, main, cross, cross), context);
        } else {
            // When every child defers, the line takes its cross size from the children's own
            // provisional sizes.
            cross = std::max(cross, axes.cross(nodes[i].size()));
        }
    }

    // The main size adds up the children's sizes and the gaps between them.
    float content_main = used + total_spacing;
    Size content = axes.size(
        content_main + (axes.row ? options.padding.horizontal() : options.padding.vertical()),
        cross + (axes.row ? options.padding.vertical() : options.padding.horizontal()));
    // The resolved size may differ from the content size, since a fixed or filling rule overrides
    // it and the limits clamp it.
    Size size = limits.resolve(options.width, options.height, content);
    // Children are aligned within the inner cross extent, which is the resolved size minus cross
    // padding and never below 0.
    float cross_extent = std::max(
        axes.cross(size) - (axes.row ? options.padding.vertical() : options.padding.horizontal()),
        0.0f);

    float pen = axes.main_start(options.padding);
    for (std::size_t i = 0; i < n; ++i) {
        // For example, a child 40 wide in a column of width 100 gets offset 0 at Start, 30 at
        // Centre and 60 at End.
        float offset = align_offset(options.align_items, cross_extent, axes.cross(nodes[i].size()));
        nodes[i].move_to(axes.point(pen, axes.cross_start(options.padding) + offset));
        pen += axes.main(nodes[i].size()) + options.spacing;
    }
    return LayoutNode::with_children(size, std::move(nodes));
}

} // namespace platform::gui
