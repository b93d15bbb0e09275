#pragma once

// Layout vocabulary: size rules, the limits a parent hands to a child, and the
// tree of placed nodes that arranging produces.

#include "platform/gui_toolkit/geometry.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace platform::gui {

inline constexpr float UNBOUNDED = std::numeric_limits<float>::infinity();

struct SizeRule {
    enum class Kind : std::uint8_t {
        Fill,        // take all the room the parent offers
        FillPortion, // share the room with other fillers by `value` portions
        Shrink,      // as small as the content
        Fixed,       // exactly `value` pixels (within the limits)
    };
    Kind kind = Kind::Shrink;
    float value = 0.0f;

    friend bool operator==(const SizeRule&, const SizeRule&) = default;

    static SizeRule fill() { return {Kind::Fill, 1.0f}; }
    static SizeRule fill_portion(float portion) { return {Kind::FillPortion, portion}; }
    static SizeRule shrink() { return {Kind::Shrink, 0.0f}; }
    static SizeRule fixed(float pixels) { return {Kind::Fixed, pixels}; }

    bool fills() const { return kind == Kind::Fill || kind == Kind::FillPortion; }
    // Portions a filling rule claims; 0 for the others.
    float portion() const {
        if (kind == Kind::Fill) {
            return 1.0f;
        }
        return kind == Kind::FillPortion ? value : 0.0f;
    }
    // A container adopts a filling child's rule, so that a column holding a
    // filling child fills as well.
    SizeRule enclose(SizeRule child) const {
        if (kind == Kind::Shrink && child.fills()) {
            return fill();
        }
        return *this;
    }
};

struct SizeRules {
    SizeRule width;
    SizeRule height;
};

struct LayoutLimits {
    Size min;
    Size max{UNBOUNDED, UNBOUNDED};

    static LayoutLimits loose(Size max) { return {{0.0f, 0.0f}, max}; }
    static LayoutLimits exact(Size size) { return {size, size}; }

    // Narrow the limits by a rule: a fixed length becomes both bounds.
    LayoutLimits width(SizeRule rule) const;
    LayoutLimits height(SizeRule rule) const;
    LayoutLimits max_width(float w) const;
    LayoutLimits max_height(float h) const;
    LayoutLimits shrink(const Padding& padding) const;
    LayoutLimits loosen() const { return {{0.0f, 0.0f}, max}; }

    // The final size for the rules: fill takes the maximum (the content's size
    // when the maximum is unbounded), fixed lengths are clamped, shrink takes
    // the content's size clamped to the limits.
    Size resolve(SizeRule width_rule, SizeRule height_rule, Size content) const;
    float resolve_width(SizeRule rule, float content) const;
    float resolve_height(SizeRule rule, float content) const;
};

// A placed box: its position relative to the parent node and its size, with
// the children placed inside it.
struct LayoutNode {
    Rect bounds;
    std::vector<LayoutNode> children;

    static LayoutNode leaf(Size size) { return {{0.0f, 0.0f, size.width, size.height}, {}}; }
    static LayoutNode with_children(Size size, std::vector<LayoutNode> children) {
        return {{0.0f, 0.0f, size.width, size.height}, std::move(children)};
    }
    LayoutNode& move_to(Point p) {
        bounds.x = p.x;
        bounds.y = p.y;
        return *this;
    }
    Size size() const { return bounds.size(); }
};

// A node seen from the window: absolute bounds and absolute children.
class Layout {
public:
    Layout(const LayoutNode& node, Point parent_origin) : node_(&node), origin_(parent_origin) {}

    Rect bounds() const { return node_->bounds.translated(origin_); }
    std::size_t child_count() const { return node_->children.size(); }
    Layout child(std::size_t i) const { return {node_->children[i], bounds().position()}; }
    // The same node moved by an offset (a scroll view shifts its content).
    Layout shifted(Point offset) const { return {*node_, origin_ + offset}; }
    const LayoutNode& node() const { return *node_; }

private:
    const LayoutNode* node_;
    Point origin_;
};

} // namespace platform::gui
