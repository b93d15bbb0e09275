/*
 * Builds the container styles of the effect rack's chain list. Each style starts from the same
 * rounded base, and the row, empty-slot and drag-ghost styles add a gradient, an accent border or
 * a shadow according to their flags.
 */
#include "kelvar_ui/fx_rack/rack_styles.hpp"

#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/palette.hpp"

namespace kelvar_ui::fx_rack {

using namespace platform::gui;
using namespace kelvar_ui::theme;

namespace {

constexpr float kRadius = 6.0f;
constexpr Colour kSlotEdge = Colour::rgb8(10, 11, 12);

// Every rack style comes from here, so all three share the kRadius corners.
ContainerStyle rounded(Background background) {
    ContainerStyle s;
    s.background = std::move(background);
    s.border.radius = CornerRadii::all(kRadius);
    return s;
}

} // namespace

ContainerStyle rack_row_style(bool selected, bool drop_target, Colour accent) {
    ContainerStyle s = selected
                           ? rounded(vertical_gradient({{0.0f, RAISED_TOP}, {1.0f, RAISED_BOTTOM}}))
                           : rounded(BLACK.with_alpha(0.18f));
    // The outline only marks a drop target; otherwise the border keeps its default.
    if (drop_target) {
        s.border.colour = accent;
        s.border.width = 1.0f;
    }
    if (selected) {
        s.shadow = raised_shadow();
    }
    return s;
}

ContainerStyle rack_slot_style(bool drop_target, Colour accent) {
    ContainerStyle s = rounded(BLACK.with_alpha(0.3f));
    // The slot's border is always one unit wide; only its colour shows whether it is the drop
    // target.
    s.border.colour = drop_target ? accent : kSlotEdge;
    s.border.width = 1.0f;
    return s;
}

ContainerStyle rack_ghost_style(Colour accent) {
    ContainerStyle s =
        rounded(vertical_gradient({{0.0f, lighten(RAISED_TOP, 0.08f)}, {1.0f, RAISED_BOTTOM}}));
    s.border.colour = accent.with_alpha(0.6f);
    s.border.width = 1.0f;
    s.shadow = {BLACK.with_alpha(0.45f), {0.0f, 4.0f}, 10.0f};
    return s;
}

} // namespace kelvar_ui::fx_rack
