/*
 * Builds a path holding one arc, with both angles moved back by the offset into the painter's
 * angles.
 */
#include "kelvar_ui/widgets/arc_path.hpp"

namespace kelvar_ui::widgets {

platform::gui::ShapePath arc_path(platform::gui::Point centre, float radius, float start, float end,
                                  float offset) {
    platform::gui::ShapePath path;
    path.arc(centre, radius, start - offset, end - offset);
    return path;
}

} // namespace kelvar_ui::widgets
