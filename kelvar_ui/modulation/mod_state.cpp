/*
 * Keeps the modulation page's gesture state and turns each ModMessage into a ParamOutcome: a
 * passed-through edit, a list of slot changes, or nothing. The caller applies any returned
 * changes. Route assignment reads the slots through route_snapshots at the moment of the call, so
 * it sees whatever the caller last applied. The error notice and the route highlight each store
 * only a deadline. They are judged against the `now` given to each query, so they lapse with no
 * timer. Drag, selection and hover fields are filtered through the source and destination range
 * checks, so an out-of-table index is stored as kNone.
 */
#include "kelvar_ui/modulation/mod_state.hpp"

#include <cmath>
#include <type_traits>

namespace kelvar_ui::modulation {
namespace {

// Passes a source through only when is_source accepts it; any other index becomes kNone.
std::uint8_t source_or_none(std::uint8_t source) {
    return is_source(source) ? source : kNone;
}

// Accepts destinations from 1 to kLastDestination; 0 and anything above it come back as kNone, so
// hover_destination(26) stores kNone.
std::uint8_t destination_or_none(std::uint8_t destination) {
    return destination >= 1 && destination <= kLastDestination ? destination : kNone;
}

// Folds both a nullopt from assign_mod_route (rejected, highlighted or all slots full) and an
// empty list into nothing, so the caller never receives an empty changes outcome.
ParamOutcome changes_or_nothing(std::optional<std::vector<ParamChange>> list) {
    return list && !list->empty() ? ParamOutcome::changes(std::move(*list))
                                  : ParamOutcome::nothing();
}

} // namespace

// Replaces any earlier notice, and the deadline is taken from this call, so showing a message
// again restarts its four seconds.
void ModulationState::show_error(std::string text, TimePoint now) {
    error_notice = ErrorNotice{std::move(text), now + kErrorNoticeTime};
}

// Drops only the page-bound state: the selection, the drag and the error notice survive. The
// highlight keeps its destination, but with no deadline highlight_shows is false.
void ModulationState::page_changed() {
    pinned.reset();
    hovered_destination = kNone;
    route_highlight.deadline.reset();
}

// An expired notice is not cleared here; it simply stops being returned. Because the comparison is
// strict, a notice set at t with a four-second deadline is returned at t+3999ms and is null at
// t+4s.
const ErrorNotice* ModulationState::shown_error(TimePoint now) const {
    return error_notice && now < error_notice->deadline ? &*error_notice : nullptr;
}

// A highlight set at t shows through t+2999ms and not at t+3s. With no deadline, for example after
// page_changed, it never shows.
bool ModulationState::highlight_shows(TimePoint now) const {
    return route_highlight.deadline && now < *route_highlight.deadline;
}

// A showing error wins over everything. Otherwise a valid selected source picks its row. A
// selected_source that is_source rejects, such as 13, falls through to SlotRows.
StripContent ModulationState::strip_content(TimePoint now) const {
    if (shown_error(now) != nullptr) {
        return StripContent::ErrorRow;
    }
    return is_source(selected_source) ? StripContent::SelectedSourceRow : StripContent::SlotRows;
}

bool ModulationState::destination_highlighted(std::uint8_t destination, const Routes& routes,
                                              TimePoint now) const {
    // An invalid destination is never highlighted, even when a stored field happens to hold the
    // same number.
    if (destination_or_none(destination) == kNone) {
        return false;
    }
    // A pin counts only while its index is inside routes and that slot holds an in-use route to
    // this knob. A pin on an empty or out-of-range slot lights nothing.
    if (pinned && *pinned < routes.size() && routes[*pinned].in_use() &&
        routes[*pinned].destination == destination) {
        return true;
    }
    // The re-assign highlight covers only the single destination stored by assign_mod_route, and
    // only until its deadline.
    if (route_highlight.destination == destination && highlight_shows(now)) {
        return true;
    }
    // While a source is being dragged, the knob under the cursor lights as the drop target.
    if (is_source(dragged_source) && hovered_destination == destination) {
        return true;
    }
    // Hovering a source chip lights every knob that the source already routes to, across all
    // in-use slots.
    if (is_source(hovered_source)) {
        for (const RouteSnapshot& r : routes) {
            if (r.in_use() && r.source == hovered_source && r.destination == destination) {
                return true;
            }
        }
    }
    return false;
}

// When visible_sources is set, its order is kept and entries that is_source rejects are dropped.
// When it is unset, every index from 0 to kSourceCount-1 is offered in order.
std::vector<std::uint8_t> ModulationState::offered_sources() const {
    std::vector<std::uint8_t> offered;
    if (visible_sources) {
        // An index the source table has no row for is offered nowhere.
        for (std::uint8_t s : *visible_sources) {
            if (is_source(s)) {
                offered.push_back(s);
            }
        }
        return offered;
    }
    for (std::uint8_t s = 0; s < kSourceCount; ++s) {
        offered.push_back(s);
    }
    return offered;
}

std::optional<std::vector<ParamChange>> ModulationState::assign_mod_route(std::uint8_t source,
                                                                          std::uint8_t destination,
                                                                          ModMatrixParams& mod,
                                                                          TimePoint now) {
    // Rejects an invalid source or destination before any slot is read, so nothing is highlighted
    // and no notice is shown.
    if (!is_source(source) || destination_or_none(destination) == kNone) {
        return std::nullopt;
    }
    // Takes one snapshot, used both for the duplicate check and for choosing the free slot.
    const Routes routes = route_snapshots(mod);
    for (const RouteSnapshot& r : routes) {
        // An identical in-use route is not written a second time. It is highlighted for
        // kRouteHighlightTime instead, the call yields nothing, and any error notice is left as it
        // is.
        if (r.in_use() && r.source == source && r.destination == destination) {
            route_highlight = RouteHighlight{destination, now + kRouteHighlightTime};
            return std::nullopt;
        }
    }
    // With no free slot the attempt fails with a notice and no changes.
    const std::optional<std::size_t> target = free_slot(routes);
    if (!target) {
        show_error("All 2 slots are in use: clear one first", now);
        return std::nullopt;
    }
    // Clears the notice only on success, so a stale "slots in use" message does not outlive a
    // working assignment.
    error_notice.reset();
    // Assigned routes start at amount 0.5, whereas QuickAssign writes 0.
    return mod_slot_changes(mod.slots[*target], source, destination, 0.5f);
}

ParamOutcome ModulationState::update(const ModMessage& message, ModMatrixParams& mod,
                                     TimePoint now) {
    using M = ModMessage;
    // Each message kind is one constexpr branch. Branches that only change state fall through to
    // the nothing outcome at the end.
    return std::visit(
        [&](const auto& m) -> ParamOutcome {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, ParamEdit>) {
                // A parameter edit is forwarded unchanged as an edit outcome.
                return ParamOutcome::edit(m);
            } else if constexpr (std::is_same_v<T, M::CursorMoved>) {
                cursor_position = {m.x, m.y};
            } else if constexpr (std::is_same_v<T, M::DragReleased>) {
                // The drag is ended before any return, so every path out of this branch leaves
                // dragged_source at kNone.
                const std::uint8_t s = dragged_source;
                dragged_source = kNone;
                if (!is_source(s)) {
                    return ParamOutcome::nothing();
                }
                // A release over a knob assigns a route and never touches the selection.
                if (hovered_destination != kNone) {
                    return changes_or_nothing(assign_mod_route(s, hovered_destination, mod, now));
                }
                // Otherwise the release is a click when the cursor is at most kClickDistance from
                // the press. For a press at (100,100), a release at (104,100) gives 4 and toggles,
                // while (104.1,100) gives 4.1 and does nothing.
                const float dx = cursor_position.x - press_position.x;
                const float dy = cursor_position.y - press_position.y;
                if (std::sqrt(dx * dx + dy * dy) <= kClickDistance) {
                    // A click on the selected source deselects it; a click on any other source
                    // selects that one.
                    selected_source = selected_source == s ? kNone : s;
                }
            } else if constexpr (std::is_same_v<T, M::DragCancelled>) {
                dragged_source = kNone;
            } else if constexpr (std::is_same_v<T, M::ClearSelection>) {
                // Clearing works in two stages: during a drag only the drag ends, and the next
                // clear drops the selection.
                if (dragged_source == kNone) {
                    selected_source = kNone;
                }
                dragged_source = kNone;
            } else if constexpr (std::is_same_v<T, M::DragStarted>) {
                dragged_source = source_or_none(m.source);
                // The press point is the last CursorMoved position, so without a cursor message
                // after a move, the distance is measured from a stale point.
                press_position = cursor_position;
            } else if constexpr (std::is_same_v<T, M::HoverSource>) {
                // An out-of-range index clears the hover rather than being ignored.
                hovered_source = source_or_none(m.source);
            } else if constexpr (std::is_same_v<T, M::UnhoverSource>) {
                // An unhover clears only when it names the current hover, so an exit from one chip
                // that arrives after the enter of another keeps the new hover.
                if (hovered_source == m.source) {
                    hovered_source = kNone;
                }
            } else if constexpr (std::is_same_v<T, M::HoverDestination>) {
                hovered_destination = destination_or_none(m.destination);
            } else if constexpr (std::is_same_v<T, M::UnhoverDestination>) {
                // As with sources, an exit from a knob that is no longer hovered leaves the
                // current hover alone.
                if (hovered_destination == m.destination) {
                    hovered_destination = kNone;
                }
            } else if constexpr (std::is_same_v<T, M::ToggleRoute>) {
                // Toggling needs a valid selected source. It removes an existing route first and
                // assigns only when there was nothing to clear.
                if (!is_source(selected_source)) {
                    return ParamOutcome::nothing();
                }
                std::vector<ParamChange> clear =
                    route_clear_changes(mod, selected_source, m.destination);
                // route_clear_changes is empty when no slot routes this pair; in that case the
                // toggle becomes an assignment.
                if (!clear.empty()) {
                    return ParamOutcome::changes(std::move(clear));
                }
                return changes_or_nothing(
                    assign_mod_route(selected_source, m.destination, mod, now));
            } else if constexpr (std::is_same_v<T, M::Pin>) {
                // A pin replaces any earlier pin. Its index is not range-checked here;
                // destination_highlighted checks it when drawing.
                pinned = m.slot;
            } else if constexpr (std::is_same_v<T, M::Unpin>) {
                // An unpin naming another slot leaves the current pin in place.
                if (pinned == m.slot) {
                    pinned.reset();
                }
            } else if constexpr (std::is_same_v<T, M::QuickAssign>) {
                // QuickAssign needs both a free slot and a not-yet-routed pair. If either is
                // missing it yields nothing and, unlike assign_mod_route, shows no notice.
                const Routes routes = route_snapshots(mod);
                const std::optional<std::size_t> target = free_slot(routes);
                if (!target) {
                    return ParamOutcome::nothing();
                }
                // The pair is searched only among offered_sources, so visible_sources limits which
                // sources QuickAssign can pick.
                const std::vector<std::uint8_t> sources = offered_sources();
                const auto pair = next_free_route(sources, routes);
                if (!pair) {
                    return ParamOutcome::nothing();
                }
                // The new route is written into the free slot at amount 0.
                return ParamOutcome::changes(
                    mod_slot_changes(mod.slots[*target], pair->first, pair->second, 0.0f));
            } else if constexpr (std::is_same_v<T, M::ClearSlot>) {
                // An out-of-range slot yields nothing; for example, clear_slot(2) with two slots
                // does nothing.
                if (m.slot < mod.slots.size()) {
                    return ParamOutcome::changes({clear_slot_change(mod.slots[m.slot])});
                }
            } else if constexpr (std::is_same_v<T, M::DismissError>) {
                // Dismissing drops the notice at once instead of waiting for its deadline.
                error_notice.reset();
            }
            return ParamOutcome::nothing();
        },
        message.variant);
}

} // namespace kelvar_ui::modulation
