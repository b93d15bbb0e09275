/*
 * Turns a button's status and flags into a ButtonStyle. look() picks the background, text colour
 * and corner radius, and some styles then add a border or the shared raised_shadow. Raised looks
 * run RAISED_TOP to RAISED_BOTTOM with the shadow. Pressed or active looks swap the two colours
 * and drop it. Hover either lightens both colours by 0.08 or lays a faint white fill.
 */
#include "kelvar_ui/theme/button_styles.hpp"

#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/palette.hpp"

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

// A nullopt background leaves the button unfilled. The border width, border colour and shadow keep
// ButtonStyle's defaults.
ButtonStyle look(std::optional<Background> background, Colour text, float radius) {
    ButtonStyle s;
    s.background = std::move(background);
    s.text_colour = text;
    s.border.radius = CornerRadii::all(radius);
    return s;
}

Gradient from_to(Colour top, Colour bottom) {
    return vertical_gradient({{0.0f, top}, {1.0f, bottom}});
}

} // namespace

ButtonStyle fx_page_button_style(ButtonStatus status) {
    ButtonStyle s = look(std::nullopt, BLACK, 8.0f);
    s.border.width = 1.0f;
    // The border width is set in every status; only its colour changes when hot.
    s.border.colour = is_hot(status) ? WHITE.with_alpha(0.25f) : TRANSPARENT;
    return s;
}

ButtonStyle list_button_style(ButtonStatus status) {
    bool hot = is_hot(status);
    ButtonStyle s = look(hot ? SURFACE_DARK : PANEL_LOW, hot ? TEXT_PRIMARY : TEXT_SECONDARY, 8.0f);
    s.border.colour = SURFACE;
    s.border.width = 1.0f;
    return s;
}

ButtonStyle browser_item_style(bool selected, ButtonStatus status) {
    // Selection wins over status: an accent wash from 0.14 to 0.03 alpha, left to right, with
    // square corners.
    if (selected) {
        return look(horizontal_gradient(
                        {{0.0f, ACCENT.with_alpha(0.14f)}, {1.0f, ACCENT.with_alpha(0.03f)}}),
                    TEXT_PRIMARY, 0.0f);
    }
    // Left empty when not hot, so the row stays unfilled.
    std::optional<Background> hot;
    if (is_hot(status)) {
        hot = WHITE.with_alpha(0.03f);
    }
    return look(hot, TEXT_PRIMARY, 0.0f);
}

ButtonStyle filter_chip_style(bool selected, ButtonStatus status) {
    // A selected chip looks raised whatever its status.
    if (selected) {
        ButtonStyle s = look(from_to(RAISED_TOP, RAISED_BOTTOM), TEXT_PRIMARY, 6.0f);
        s.shadow = raised_shadow();
        return s;
    }
    if (is_hot(status)) {
        return look(WHITE.with_alpha(0.035f), TEXT_PRIMARY, 6.0f);
    }
    return look(BLACK.with_alpha(0.18f), TEXT_SECONDARY, 6.0f);
}

ButtonStyle icon_button_style(ButtonStatus status) {
    if (is_hot(status)) {
        return look(SURFACE_DARK, TEXT_PRIMARY, 6.0f);
    }
    return look(std::nullopt, TEXT_SECONDARY, 6.0f);
}

ButtonStyle browser_button_style(bool active, ButtonStatus status) {
    // Only hovering lightens. A pressed button has t = 0.
    float t = status == ButtonStatus::Hovered ? 0.08f : 0.0f;
    // Pressed or active gives the inverted gradient with no shadow. The text is primary only when
    // active, so a pressed inactive button keeps secondary text.
    if (status == ButtonStatus::Pressed || active) {
        return look(from_to(lighten(RAISED_BOTTOM, t), lighten(RAISED_TOP, t)),
                    active ? TEXT_PRIMARY : TEXT_SECONDARY, 5.0f);
    }
    ButtonStyle s =
        look(from_to(lighten(RAISED_TOP, t), lighten(RAISED_BOTTOM, t)), TEXT_SECONDARY, 5.0f);
    s.shadow = raised_shadow();
    return s;
}

ButtonStyle tab_style(bool active, ButtonStatus status) {
    // Pressed takes precedence over active. An active tab that is only hovered stays raised.
    if (status == ButtonStatus::Pressed) {
        return look(from_to(RAISED_BOTTOM, RAISED_TOP), TEXT_PRIMARY, 6.0f);
    }
    if (active) {
        ButtonStyle s = look(from_to(RAISED_TOP, RAISED_BOTTOM), TEXT_PRIMARY, 6.0f);
        s.shadow = raised_shadow();
        return s;
    }
    if (status == ButtonStatus::Hovered) {
        return look(WHITE.with_alpha(0.035f), TEXT_PRIMARY, 6.0f);
    }
    return look(std::nullopt, TEXT_SECONDARY, 6.0f);
}

ButtonStyle sync_button_style(Colour colour, bool on, ButtonStatus status) {
    bool hot = is_hot(status);
    // Unlike browser_button_style, hot includes pressed, so a pressed button is lightened too.
    float t = hot ? 0.08f : 0.0f;
    // When on, the text takes the given colour. When off, it is primary while hot and secondary
    // otherwise.
    Colour text = on ? colour : hot ? TEXT_PRIMARY : TEXT_SECONDARY;
    if (on || status == ButtonStatus::Pressed) {
        return look(from_to(lighten(RAISED_BOTTOM, t), lighten(RAISED_TOP, t)), text, 6.0f);
    }
    ButtonStyle s = look(from_to(lighten(RAISED_TOP, t), lighten(RAISED_BOTTOM, t)), text, 6.0f);
    s.shadow = raised_shadow();
    return s;
}

} // namespace kelvar_ui::theme
