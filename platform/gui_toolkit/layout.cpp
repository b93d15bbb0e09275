/*
 * Implements the LayoutLimits steps: narrowing the bounds and resolving a final size. Each
 * narrowing method returns a changed copy and leaves the original as it was. Resolving picks each
 * axis's length from a SizeRule, the content's length and the min and max bounds. All clamping
 * goes through clamp_length.
 */
#include "platform/gui_toolkit/layout.hpp"

#include <cmath>

namespace platform::gui {
namespace {

// The lower bound is checked first, so it wins when the bounds cross: clamp_length(5, 10, 8) gives
// 10. An infinite hi never clamps.
float clamp_length(float v, float lo, float hi) {
    if (!(v >= lo)) { // also catches NaN
        return lo;
    }
    return v > hi ? hi : v;
}

// With a finite maximum, a filling rule takes that maximum whatever the content is. With an
// unbounded maximum it falls back to the content: content 40 with hi infinite gives 40, while hi
// 300 gives 300. Fixed 500 within 0..300 gives 300. An unknown kind gives lo.
float resolve_axis(SizeRule rule, float content, float lo, float hi) {
    switch (rule.kind) {
    case SizeRule::Kind::Fill:
    case SizeRule::Kind::FillPortion:
        return std::isfinite(hi) ? hi : clamp_length(content, lo, hi);
    case SizeRule::Kind::Fixed:
        return clamp_length(rule.value, lo, hi);
    case SizeRule::Kind::Shrink:
        return clamp_length(content, lo, hi);
    }
    return lo;
}

} // namespace

// Only a Fixed rule narrows the limits. It pins min and max to the clamped value, so the child has
// no choice left on that axis. Other rules return an unchanged copy.
LayoutLimits LayoutLimits::width(SizeRule rule) const {
    LayoutLimits l = *this;
    if (rule.kind == SizeRule::Kind::Fixed) {
        float w = clamp_length(rule.value, min.width, max.width);
        l.min.width = w;
        l.max.width = w;
    }
    return l;
}

LayoutLimits LayoutLimits::height(SizeRule rule) const {
    LayoutLimits l = *this;
    if (rule.kind == SizeRule::Kind::Fixed) {
        float h = clamp_length(rule.value, min.height, max.height);
        l.min.height = h;
        l.max.height = h;
    }
    return l;
}

// The new maximum is clamped into the current range, so it can only narrow. A value below min
// becomes min.
LayoutLimits LayoutLimits::max_width(float w) const {
    LayoutLimits l = *this;
    l.max.width = clamp_length(w, min.width, max.width);
    return l;
}

LayoutLimits LayoutLimits::max_height(float h) const {
    LayoutLimits l = *this;
    l.max.height = clamp_length(h, min.height, max.height);
    return l;
}

// Takes the padding off both bounds, with a floor of zero. An infinite max stays infinite. For
// example, max width 200 with 10 pixels of padding on the left and right gives 180.
LayoutLimits LayoutLimits::shrink(const Padding& padding) const {
    LayoutLimits l;
    l.min.width = std::max(min.width - padding.horizontal(), 0.0f);
    l.min.height = std::max(min.height - padding.vertical(), 0.0f);
    l.max.width = std::max(max.width - padding.horizontal(), 0.0f);
    l.max.height = std::max(max.height - padding.vertical(), 0.0f);
    return l;
}

float LayoutLimits::resolve_width(SizeRule rule, float content) const {
    return resolve_axis(rule, content, min.width, max.width);
}

float LayoutLimits::resolve_height(SizeRule rule, float content) const {
    return resolve_axis(rule, content, min.height, max.height);
}

// The two axes are resolved on their own, and neither one affects the other.
Size LayoutLimits::resolve(SizeRule width_rule, SizeRule height_rule, Size content) const {
    return {resolve_width(width_rule, content.width), resolve_height(height_rule, content.height)};
}

} // namespace platform::gui
