/*
 * Builds ContainerStyles with filled(), from a background and corner radii, then adds borders,
 * text colours or shadows as each look needs. raised_shadow is also used by the button styles.
 * Each function returns a new value and keeps no state.
 */
#include "kelvar_ui/theme/container_styles.hpp"

#include "kelvar_ui/theme/palette.hpp"

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

// The border width, border colour, shadow and text colour stay at ContainerStyle's defaults.
ContainerStyle filled(Background background, CornerRadii radius) {
    ContainerStyle s;
    s.background = background;
    s.border.radius = radius;
    return s;
}

Gradient raised_gradient() {
    return vertical_gradient({{0.0f, RAISED_TOP}, {1.0f, RAISED_BOTTOM}});
}

} // namespace

Shadow raised_shadow() {
    return {BLACK.with_alpha(0.45f), {0.0f, 1.0f}, 2.0f};
}

ContainerStyle fx_page_chip_style(Colour colour, bool disabled) {
    // Disabled chips get SURFACE and no glow. Enabled chips get their colour and a glow of that
    // colour at 0.35 alpha, with zero offset and blur 4.
    ContainerStyle s = filled(disabled ? SURFACE : colour, CornerRadii::all(4.0f));
    if (!disabled) {
        s.shadow = {colour.with_alpha(0.35f), {0.0f, 0.0f}, 4.0f};
    }
    return s;
}

ContainerStyle fx_page_panel_style(Colour colour) {
    // Rounds only the first and last entries of the radii.
    return filled(colour, {6.0f, 0.0f, 0.0f, 6.0f});
}

ContainerStyle fx_page_flag_style(bool on) {
    return filled(on ? WHITE.with_alpha(0.035f) : BLACK.with_alpha(0.16f), CornerRadii::all(5.0f));
}

ContainerStyle mod_source_chip_style(bool highlighted, Colour colour) {
    if (highlighted) {
        // Highlighted uses the inverted gradient with a 1-pixel border in the given colour and no
        // shadow.
        ContainerStyle s = filled(vertical_gradient({{0.0f, RAISED_BOTTOM}, {1.0f, RAISED_TOP}}),
                                  CornerRadii::all(4.0f));
        s.border.colour = colour;
        s.border.width = 1.0f;
        return s;
    }
    ContainerStyle s = filled(raised_gradient(), CornerRadii::all(4.0f));
    s.shadow = raised_shadow();
    return s;
}

ContainerStyle mod_knob_frame_style() {
    return filled(BLACK.with_alpha(0.25f), CornerRadii::all(3.0f));
}

ContainerStyle tooltip_style() {
    ContainerStyle s = filled(SURFACE_DARK, CornerRadii::all(4.0f));
    s.border.colour = SURFACE;
    s.border.width = 1.0f;
    return s;
}

ContainerStyle key_hint_style() {
    ContainerStyle s = filled(raised_gradient(), CornerRadii::all(3.0f));
    s.shadow = raised_shadow();
    return s;
}

ContainerStyle browser_row_style(Colour colour) {
    return filled(colour, CornerRadii::all(2.5f));
}

ContainerStyle panel_title_style() {
    ContainerStyle s = filled(TITLE_FILL, {3.0f, 3.0f, 0.0f, 0.0f});
    s.text_colour = TEXT_PRIMARY;
    return s;
}

ContainerStyle solid_background_style(Colour colour) {
    return filled(colour, CornerRadii::all(0.0f));
}

ContainerStyle panel_style() {
    // RAISED_BOTTOM fades to PANEL_LOW by 40% of the height. No stop follows.
    ContainerStyle s = filled(vertical_gradient({{0.0f, RAISED_BOTTOM}, {0.4f, PANEL_LOW}}),
                              CornerRadii::all(3.0f));
    s.text_colour = TEXT_PRIMARY;
    return s;
}

ContainerStyle compact_button_style() {
    // A top band of PANEL_FILL darkened 55% towards black, reaching plain PANEL_FILL by 12% of the
    // height.
    ContainerStyle s = filled(
        vertical_gradient({{0.0f, mix_colour(PANEL_FILL, BLACK, 0.55f)}, {0.12f, PANEL_FILL}}),
        CornerRadii::all(4.0f));
    s.text_colour = TEXT_PRIMARY;
    s.border.colour = EDGE_DARK;
    s.border.width = 1.0f;
    return s;
}

ContainerStyle header_style() {
    // The same pattern on WELL_FILL, reaching it by 15%, with radius 8.
    ContainerStyle s =
        filled(vertical_gradient({{0.0f, mix_colour(WELL_FILL, BLACK, 0.55f)}, {0.15f, WELL_FILL}}),
               CornerRadii::all(8.0f));
    s.text_colour = TEXT_SECONDARY;
    return s;
}

ContainerStyle sync_toggle_style() {
    // Shares the header's look, so any change to header_style changes this style too.
    return header_style();
}

} // namespace kelvar_ui::theme
