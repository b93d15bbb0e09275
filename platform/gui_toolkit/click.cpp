/*
 * Decides whether a press is a single, double or triple click, by comparing it with the previous
 * press of the same button.
 */
#include "platform/gui_toolkit/click.hpp"

namespace platform::gui {

Click ClickKind::classify(Point position, MouseButton button, TimePoint time,
                          const std::optional<Click>& previous) {
    Click click{position, button, Single, time};
    // A first press, or a press of another button, always starts again at Single.
    if (!previous || previous->button != button) {
        return click;
    }
    auto elapsed = time - previous->time;
    // A press stamped earlier than the previous one gives a negative elapsed time, which never
    // counts as close.
    bool close_in_time = elapsed >= Clock::duration::zero() && elapsed <= max_interval;
    bool close_in_space = distance(position, previous->position) <= max_distance;
    if (close_in_time && close_in_space) {
        // The count is Single → Double → Triple → Double: a quick press after a triple goes back
        // to Double rather than rising further.
        click.kind = previous->kind == Double ? Triple : Double;
    }
    return click;
}

} // namespace platform::gui
