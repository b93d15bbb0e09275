#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/text.hpp"

namespace kelvar_ui::widgets::effect_view {

void view_label(platform::gui::Painter& painter, const platform::gui::Rect& clip,
                std::string_view text, platform::gui::Alignment alignment, float x, float y,
                platform::gui::Colour colour) {
    theme::draw_text(painter, text, theme::FONT_MONO, alignment, clip, kLabelSize, x, y, colour);
}

} // namespace kelvar_ui::widgets::effect_view
