#pragma once

// The two modulation slots as routes from a source to a destination, read
// sanitised from the live slot parameters, and the pure functions of the
// assignment: which routes reach a destination, the range they sweep, the
// changes that write, clear or add a route, and which slot a selected source
// would take on a knob. Editor thread; nothing here changes a parameter.

#include "kelvar_dsp/params/fx/param_change.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"
#include "platform/param_model/param_handle.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kelvar_ui::modulation {

using kelvar_dsp::params::fx::ParamChange;
using kelvar_dsp::params::matrix::ModMatrixParams;
using kelvar_dsp::params::matrix::ModSlotParams;

inline constexpr std::uint8_t kFirstKnobDestination = 3;
inline constexpr std::uint8_t kLastDestination = 25;
// Knob slots 0..22 are destinations 3..25.
inline constexpr std::uint8_t kKnobSlotCount = 23;

struct RouteSnapshot {
    float amount = 0.0f;          // -1..1
    std::uint8_t destination = 0; // 1..25, 0 none
    std::uint8_t via = 255;       // a source index, 255 none
    std::uint8_t source = 0;      // 0..12
    bool flip = false;
    bool bypass = false;

    bool in_use() const { return destination != 0; }
    // The source's polarity, turned over by flip.
    bool swings_both_ways() const;

    friend bool operator==(const RouteSnapshot&, const RouteSnapshot&) = default;
};

using Routes = std::array<RouteSnapshot, 2>;

// A route with its 1-based slot number.
struct NumberedRoute {
    RouteSnapshot route;
    std::uint8_t slot = 1;

    friend bool operator==(const NumberedRoute&, const NumberedRoute&) = default;
};

// A slot's route as it stands now; values outside their ranges read as none
// (destination, via) or as source 0.
RouteSnapshot route_snapshot(const ModSlotParams& slot);
Routes route_snapshots(const ModMatrixParams& mod);

// Destination 3..25 -> knob slot 0..22; anything else 255.
std::uint8_t mod_destination_slot(std::uint8_t destination);
// Knob slot 0..22 -> destination 3..25; anything else 255.
std::uint8_t mod_destination_for(std::uint8_t knob_slot);

// The routes in use whose destination is `destination` (not 0), in slot order.
std::vector<NumberedRoute> routes_to_destination(const Routes& routes, std::uint8_t destination);
// Those with that source; all of them for source 255.
std::vector<NumberedRoute> routes_of_source(std::span<const NumberedRoute> routes,
                                            std::uint8_t source);
// The normalized offsets the routes to `destination` sweep together, low
// first; none when no route reaches it. A bypassed route adds (0, 0).
std::optional<std::pair<float, float>> mod_range(std::span<const NumberedRoute> routes,
                                                 std::uint8_t destination);

// Source, destination and amount of one slot (in that order).
std::vector<ParamChange> mod_slot_changes(ModSlotParams& slot, std::uint8_t source,
                                          std::uint8_t destination, float amount);
// For every slot whose route is exactly (source, destination): its destination to none.
std::vector<ParamChange> route_clear_changes(ModMatrixParams& mod, std::uint8_t source,
                                             std::uint8_t destination);
// The slot's destination to none.
ParamChange clear_slot_change(ModSlotParams& slot);
// The first (source, destination), sources in the given order and
// destinations 1..25, that neither slot routes; none when all are taken.
std::optional<std::pair<std::uint8_t, std::uint8_t>>
next_free_route(std::span<const std::uint8_t> sources, const Routes& routes);
// The destinations the lists offer: 1..25 (no "Off").
std::vector<std::uint8_t> destination_options();

// The first slot index (0, 1) not in use; none when both are.
std::optional<std::size_t> free_slot(const Routes& routes);

// What a click on a destination knob, or a drag from it, does while a source
// is selected: the slot it works on (the one that already routes the pair,
// else the first free one), the click list (add at 0.5, or remove), the drag
// list (add at 0, or nothing when the route exists) and the amount a drag sets.
struct KnobAssignment {
    std::size_t slot = 0;
    std::vector<ParamChange> click_changes;
    std::vector<ParamChange> drag_changes;
    platform::params::ParamHandle amount;
};
// None when no source is selected, the destination has no knob or both slots
// hold other routes.
std::optional<KnobAssignment> knob_assignment(ModMatrixParams& mod, std::uint8_t selected_source,
                                              std::uint8_t destination);

} // namespace kelvar_ui::modulation
