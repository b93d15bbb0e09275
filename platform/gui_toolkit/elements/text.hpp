/*
 * Text label widget built as a chain. Each setter stores one field and returns the object as an
 * rvalue, so the chain can be passed on as an element. Font and size left unset fall back to the
 * context's defaults at layout and paint time. Width and height shrink unless they are set, and
 * both alignments start at Start. Measuring returns only the two size rules; the text itself is
 * measured in arrange.
 */
#pragma once

// A one-line label: a text in a font, size and line height, placed inside its
// bounds by alignment and always centred on its line box vertically when
// aligned to the centre.

#include "platform/gui_toolkit/elements/styles.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>
#include <string>

namespace platform::gui {

class Text final : public WidgetBase {
public:
    explicit Text(std::string content) : content_(std::move(content)) {}

    // Every setter moves out of *this. Call them on a temporary in one chain and don't reuse the
    // object after a call.
    Text&& font(FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    Text&& size(float s) {
        size_ = s;
        return std::move(*this);
    }
    // Relative to the size (1.3 unless set).
    Text&& line_height(float factor) {
        line_height_ = factor;
        return std::move(*this);
    }
    // Sets only the colour inside the style. A later style() call replaces it.
    Text&& colour(Colour c) {
        style_.colour = c;
        return std::move(*this);
    }
    // Replaces the whole style record, which drops any colour set earlier with colour().
    Text&& style(TextStyle s) {
        style_ = s;
        return std::move(*this);
    }
    Text&& width(SizeRule r) {
        width_ = r;
        return std::move(*this);
    }
    Text&& height(SizeRule r) {
        height_ = r;
        return std::move(*this);
    }
    Text&& align_x(Alignment a) {
        align_x_ = a;
        return std::move(*this);
    }
    Text&& align_y(Alignment a) {
        align_y_ = a;
        return std::move(*this);
    }

    const std::string& content() const { return content_; }
    const TextStyle& text_style() const { return style_; }

    // The rules alone; the text width only enters as content size in arrange.
    SizeRules measure() const override { return {width_, height_}; }
    LayoutNode arrange(WidgetState& state, const LayoutLimits& limits,
                       LayoutContext& context) override;
    void paint(const WidgetState& state, Painter& painter, const PaintContext& context,
               Layout layout, PointerState pointer) const override;

private:
    std::string content_;
    std::optional<FontFace> font_;
    std::optional<float> size_;
    // A factor, not pixels. arrange and paint multiply it by the resolved size.
    float line_height_ = 1.3f;
    TextStyle style_;
    SizeRule width_ = SizeRule::shrink();
    SizeRule height_ = SizeRule::shrink();
    Alignment align_x_ = Alignment::Start;
    Alignment align_y_ = Alignment::Start;
};

// Starts a chain, for example text("Hi").size(14).
inline Text text(std::string content) {
    return Text(std::move(content));
}

} // namespace platform::gui
