/*
 * Builds the field and menu styles of the page's dropdowns from palette colours. Only the field
 * style varies: by status, it lightens its gradient, swaps its ends and lights its border in the
 * given accent.
 */
#include "kelvar_ui/panels/dropdown_styles.hpp"

#include "kelvar_ui/theme/palette.hpp"

namespace kelvar_ui::panels {

using namespace platform::gui;
using namespace kelvar_ui::theme;

namespace {

constexpr float kFieldRadius = 6.0f;
constexpr float kMenuRadius = 8.0f;
// How much lighter both gradient ends become while the field is hovered.
constexpr float kHoverLift = 0.08f;
// The one-pixel sheen along the field's top edge.
constexpr float kSheen = 0.07f;
constexpr float kSheenStop = 0.12f;

} // namespace

DropdownStyle dropdown_style(Colour accent, DropdownStatus status) {
    Colour top = RAISED_TOP;
    Colour bottom = RAISED_BOTTOM;
    // The idle border is translucent black; the hovered and opened states use the accent at 60%
    // instead.
    Colour border = BLACK.with_alpha(0.45f);
    if (status == DropdownStatus::Hovered) {
        top = lighten(RAISED_TOP, kHoverLift);
        bottom = lighten(RAISED_BOTTOM, kHoverLift);
        border = accent.with_alpha(0.6f);
    } else if (status == DropdownStatus::Opened) {
        top = RAISED_BOTTOM;
        bottom = RAISED_TOP;
        border = accent.with_alpha(0.6f);
    }
    DropdownStyle s;
    // Each state's top colour, lightened, fades into the plain top by 12% of the height; the
    // gradient then runs to the bottom colour.
    s.background =
        vertical_gradient({{0.0f, lighten(top, kSheen)}, {kSheenStop, top}, {1.0f, bottom}});
    s.border = {border, 1.0f, CornerRadii::all(kFieldRadius)};
    s.text_colour = TEXT_PRIMARY;
    s.placeholder_colour = GREY_MID;
    s.handle_colour = GREY_MID;
    return s;
}

MenuStyle dropdown_menu_style() {
    MenuStyle s;
    s.background = PANEL_LOW;
    s.border = {SURFACE, 1.0f, CornerRadii::all(kMenuRadius)};
    s.text_colour = TEXT_SECONDARY;
    s.selected_text_colour = TEXT_PRIMARY;
    s.selected_background = SURFACE;
    return s;
}

} // namespace kelvar_ui::panels
