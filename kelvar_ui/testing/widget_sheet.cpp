/*
 * Defines the helpers declared with the widget sheet: how gtest prints a parameter edit, the one
 * text engine shared by the test run, applying an edit to its parameter, and drawing a sheet.
 * render paints cells in the order they were added, each with its caption, onto one cleared image.
 * A later cell is therefore drawn over an earlier one where they meet.
 */
#include "kelvar_ui/testing/widget_sheet.hpp"

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"

#include <cmath>

namespace kelvar_ui::widgets {

void PrintTo(const ParamEdit& edit, std::ostream* out) {
    // Indexed by the tag's integer value, so the order must follow the tag's Begin, Set, End,
    // SetOnce. A null parameter prints "none", and Set and SetOnce print the raw normalized value.
    static constexpr const char* tags[] = {"Begin", "Set", "End", "SetOnce"};
    *out << tags[int(edit.tag)] << "("
         << (edit.handle.parameter ? edit.handle.parameter->name() : "none");
    if (edit.tag == ParamEdit::Tag::Set || edit.tag == ParamEdit::Tag::SetOnce) {
        *out << ", " << edit.value;
    }
    *out << ")";
}

} // namespace kelvar_ui::widgets

namespace kelvar_ui::testing {

using namespace platform::gui;

namespace {

constexpr Colour kSheetBackground = theme::PANEL_LOW;
constexpr float kCaptionGap = 12.0f;

} // namespace

TextEngine& shared_text_engine() {
    // Built on the first call and shared until exit by every driver and sheet.
    static TextEngine engine; // the editor's fonts
    return engine;
}

void apply_edit(const widgets::ParamEdit& edit) {
    using Tag = widgets::ParamEdit::Tag;
    // Begin and End change nothing, and an edit without a parameter is skipped.
    if ((edit.tag == Tag::Set || edit.tag == Tag::SetOnce) && edit.handle.parameter) {
        edit.handle.parameter->set_normalized_value(edit.value);
    }
}

PixelImage WidgetSheet::render(float scale) const {
    SoftwareRenderer renderer(shared_text_engine());
    // Pixel size is the logical size times scale, rounded: 900×580 at 1.75 gives 1575×1015. The
    // viewport stays in logical units, and each caption is centred 12 below its cell's bottom.
    PixelImage image(int(std::lround(size_.width * scale)), int(std::lround(size_.height * scale)));
    SoftwarePainter painter(renderer, image, scale);
    painter.clear(kSheetBackground);
    PaintContext context;
    context.text_colour = theme::TEXT_PRIMARY;
    context.viewport = {0.0f, 0.0f, size_.width, size_.height};
    context.default_font = theme::FONT_UI;
    for (const auto& cell : cells_) {
        cell->paint(painter, context);
        const Rect b = cell->bounds();
        theme::draw_text(painter, cell->caption, theme::FONT_MONO, Alignment::Centre,
                         context.viewport, 9.0f, b.centre().x, b.bottom() + kCaptionGap,
                         theme::GREY_MID);
    }
    return image;
}

} // namespace kelvar_ui::testing
