/*
 * Lays out and paints a Text label. A font or size left unset is taken from the context's defaults
 * each time.
 */
#include "platform/gui_toolkit/elements/text.hpp"

#include "platform/gui_toolkit/text/text_engine.hpp"

namespace platform::gui {

LayoutNode Text::arrange(WidgetState&, const LayoutLimits& limits, LayoutContext& context) {
    FontFace font = font_.value_or(context.default_font);
    float size = size_.value_or(context.default_text_size);
    // Height is the line-height factor times the size; for example 1.3 × 16 gives 20.8 pixels.
    Size content{context.text.width(content_, font, size), line_height_ * size};
    return LayoutNode::leaf(limits.resolve(width_, height_, content));
}

void Text::paint(const WidgetState&, Painter& painter, const PaintContext& context, Layout layout,
                 PointerState) const {
    Rect b = layout.bounds();
    float size = size_.value_or(context.default_text_size);
    TextRun run;
    run.text = content_;
    run.font = font_.value_or(context.default_font);
    run.size = size;
    run.line_height = line_height_ * size;
    run.horizontal = align_x_;
    run.vertical = align_y_;
    // Anchors the run at the aligned point of the bounds, with the content width passed as zero.
    // The run's alignment fields tell the engine how to place the text around that anchor.
    run.position = {b.x + align_offset(align_x_, b.width, 0.0f),
                    b.y + align_offset(align_y_, b.height, 0.0f)};
    // A colour set in the style wins over the context's text colour.
    run.colour = style_.colour.value_or(context.text_colour);
    painter.fill_text(run, context.viewport);
}

} // namespace platform::gui
