#pragma once

// What the effects page keeps of modulation assignment between redraws: the
// source being dragged or selected, the hovered source and destination knob,
// where a drag started and where the cursor is, a pinned slot, a route
// highlighted for a moment and the error notice of the strip. Its update
// handles every `ModMessage` and answers the gesture or the list of changes
// the editor must apply; it never changes a parameter itself.
//
// A source or destination index outside the tables counts as none: a drag,
// selection or hover never holds an index the source table has no row for.

#include "kelvar_ui/modulation/mod_message.hpp"
#include "kelvar_ui/modulation/mod_routes.hpp"
#include "kelvar_ui/modulation/mod_sources.hpp"
#include "kelvar_ui/widgets/param_outcome.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/geometry.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::modulation {

using platform::gui::Point;
using platform::gui::TimePoint;
using widgets::ParamOutcome;

inline constexpr std::chrono::milliseconds kErrorNoticeTime{4000};
inline constexpr std::chrono::milliseconds kRouteHighlightTime{3000};
// A release this close to the press is a click on the source chip.
inline constexpr float kClickDistance = 4.0f;

struct ErrorNotice {
    std::string text;
    TimePoint deadline;
};

struct RouteHighlight {
    std::uint8_t destination = kNone;
    std::optional<TimePoint> deadline;
};

// Which of its three contents the modulation strip shows.
enum class StripContent : std::uint8_t { ErrorRow, SelectedSourceRow, SlotRows };

struct ModulationState {
    std::optional<std::uint64_t> pinned;
    std::optional<ErrorNotice> error_notice;
    RouteHighlight route_highlight;
    Point press_position;
    Point cursor_position;
    // The sources the lists offer and QuickAssign tries, in order; none: all 13.
    std::optional<std::vector<std::uint8_t>> visible_sources = std::vector<std::uint8_t>{6, 11, 12};
    std::uint8_t dragged_source = kNone;
    std::uint8_t selected_source = kNone;
    std::uint8_t hovered_source = kNone;
    std::uint8_t hovered_destination = kNone;

    ParamOutcome update(const ModMessage& message, ModMatrixParams& mod, TimePoint now);

    // A new route (source, destination): highlights an existing one for 3 s,
    // or gives the changes that write it into the first free slot, or (both
    // slots in use) sets the error notice. A success clears the notice.
    std::optional<std::vector<ParamChange>> assign_mod_route(std::uint8_t source,
                                                             std::uint8_t destination,
                                                             ModMatrixParams& mod, TimePoint now);

    // Leaving the page: no pin, no hovered knob, the highlight ends.
    void page_changed();
    void show_error(std::string text, TimePoint now);

    // The error notice while it shows.
    const ErrorNotice* shown_error(TimePoint now) const;
    bool highlight_shows(TimePoint now) const;
    // The strip's content: the error notice first while it shows, so that a
    // failed assignment made with a source selected is seen.
    StripContent strip_content(TimePoint now) const;
    // Whether a destination knob is drawn highlighted: its slot is pinned, its
    // route was just re-assigned, a drag hovers it, or the hovered source routes to it.
    bool destination_highlighted(std::uint8_t destination, const Routes& routes,
                                 TimePoint now) const;
    // The sources the lists offer.
    std::vector<std::uint8_t> offered_sources() const;
};

} // namespace kelvar_ui::modulation
