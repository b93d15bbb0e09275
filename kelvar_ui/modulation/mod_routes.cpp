/*
 * Reads the two mod slots' live parameters into RouteSnapshot values and derives from them,
 * without writing any parameter, the routes that reach a destination, their combined sweep and the
 * change lists that add, clear or take over a route. route_snapshot clamps and sanitises every
 * field once, so the later functions can rely on the ranges. Functions that take ModMatrixParams
 * take fresh snapshots when called, so their change lists match the slots as they stand at that
 * moment. Choice changes go through choice_change, which turns an index into the parameter's
 * normalized value.
 */
#include "kelvar_ui/modulation/mod_routes.hpp"

#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "kelvar_ui/modulation/mod_sources.hpp"

#include <algorithm>

namespace kelvar_ui::modulation {
namespace {

ParamChange choice_change(platform::params::ChoiceParameter& choice, std::uint8_t index) {
    const platform::params::ParamHandle handle(choice);
    // The index is a plain choice value, so the handle converts it to the normalized value that a
    // ParamChange carries.
    return {handle, handle.plain_to_normalized(static_cast<float>(index))};
}

bool routes(const RouteSnapshot& r, std::uint8_t source, std::uint8_t destination) {
    // A free slot never matches, whatever its stored source.
    return r.in_use() && r.source == source && r.destination == destination;
}

// Low and high end of the values a source takes: -1 or 0, and 1.
float low_end(bool both_ways) {
    return both_ways ? -1.0f : 0.0f;
}

} // namespace

bool RouteSnapshot::swings_both_ways() const {
    // flip inverts the polarity: a bipolar source reads as one-way and a unipolar one as both
    // ways.
    return source_is_bipolar(source) != flip;
}

RouteSnapshot route_snapshot(const ModSlotParams& slot) {
    const kelvar_dsp::synthesis::tavlin::ModSlotState live =
        kelvar_dsp::synthesis::tavlin::live_mod_slot(slot);
    RouteSnapshot r;
    // A NaN amount passes through std::min and std::max unchanged, so the next check is still
    // needed.
    r.amount = std::min(std::max(slot.amt.value(), -1.0f), 1.0f);
    // NaN compares unequal to itself and is read as 0.
    if (!(r.amount == r.amount)) {
        r.amount = 0.0f;
    }
    // An out-of-range destination reads as 0, so the slot counts as free.
    r.destination = live.destination >= 1 && live.destination <= kLastDestination ? live.destination
                                                                                  : std::uint8_t{0};
    // The live via is 1-based with 0 as none: a live via of 1 becomes source 0, and 0 or 14
    // becomes 255.
    r.via =
        live.via >= 1 && live.via <= kSourceCount ? static_cast<std::uint8_t>(live.via - 1) : kNone;
    // An invalid source reads as source 0, not none, so the slot still routes if its destination
    // is valid.
    r.source = is_source(live.source) ? live.source : std::uint8_t{0};
    r.flip = live.flip;
    r.bypass = live.bypass;
    return r;
}

Routes route_snapshots(const ModMatrixParams& mod) {
    return {route_snapshot(mod.slots[0]), route_snapshot(mod.slots[1])};
}

std::uint8_t mod_destination_slot(std::uint8_t destination) {
    // For example 3 → 0 and 25 → 22; 2 and 26 → 255.
    return destination >= kFirstKnobDestination && destination <= kLastDestination
               ? static_cast<std::uint8_t>(destination - kFirstKnobDestination)
               : kNone;
}

std::uint8_t mod_destination_for(std::uint8_t knob_slot) {
    return knob_slot < kKnobSlotCount ? static_cast<std::uint8_t>(knob_slot + kFirstKnobDestination)
                                      : kNone;
}

std::vector<NumberedRoute> routes_to_destination(const Routes& routes, std::uint8_t destination) {
    std::vector<NumberedRoute> out;
    if (destination == 0) {
        return out;
    }
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if (routes[i].in_use() && routes[i].destination == destination) {
            // Slot numbers are 1-based, so index 0 is reported as slot 1.
            out.push_back({routes[i], static_cast<std::uint8_t>(i + 1)});
        }
    }
    return out;
}

std::vector<NumberedRoute> routes_of_source(std::span<const NumberedRoute> routes,
                                            std::uint8_t source) {
    std::vector<NumberedRoute> out;
    for (const NumberedRoute& r : routes) {
        // kNone keeps every route.
        if (source == kNone || r.route.source == source) {
            out.push_back(r);
        }
    }
    return out;
}

std::optional<std::pair<float, float>> mod_range(std::span<const NumberedRoute> routes,
                                                 std::uint8_t destination) {
    std::optional<std::pair<float, float>> sum;
    for (const NumberedRoute& numbered : routes) {
        const RouteSnapshot& r = numbered.route;
        if (!r.in_use() || r.destination != destination) {
            continue;
        }
        // The sum opens at the first route to this destination, before the bypass check. A knob
        // reached only by bypassed routes therefore gets (0, 0) rather than no range.
        if (!sum) {
            sum.emplace(0.0f, 0.0f);
        }
        if (r.bypass) {
            continue;
        }
        const float m = low_end(r.swings_both_ways());
        float lo = m;
        float hi = 1.0f;
        // A via scales the source, so the ends are the products of both ranges' ends. A unipolar
        // source (0) through a bipolar via (−1) gives min(0, 0, −1) = −1 and max(0, 0, −1, 1) = 1.
        // Two unipolar ones give 0..1.
        if (is_source(r.via)) {
            const float l = low_end(source_is_bipolar(r.via));
            lo = std::min({m * l, m, l});
            hi = std::max({m * l, m, l, 1.0f});
        }
        // A negative amount swaps the ends: a unipolar route at −0.25 gives a = 0 and b = −0.25
        // and adds (−0.25, 0). The two slots' ranges add.
        const float a = lo * r.amount;
        const float b = hi * r.amount;
        sum->first += std::min(a, b);
        sum->second += std::max(a, b);
    }
    return sum;
}

std::vector<ParamChange> mod_slot_changes(ModSlotParams& slot, std::uint8_t source,
                                          std::uint8_t destination, float amount) {
    // The amount is converted from its plain value; the source and destination are converted as
    // choice indices.
    return {choice_change(slot.src, source), choice_change(slot.dst, destination),
            ParamChange::from_plain(slot.amt, amount)};
}

ParamChange clear_slot_change(ModSlotParams& slot) {
    // Only the destination changes; the source and amount stay as stored.
    return choice_change(slot.dst, 0);
}

std::vector<ParamChange> route_clear_changes(ModMatrixParams& mod, std::uint8_t source,
                                             std::uint8_t destination) {
    const Routes now = route_snapshots(mod);
    std::vector<ParamChange> out;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Every slot holding the pair is cleared, so both slots are cleared if both route it.
        if (routes(now[i], source, destination)) {
            out.push_back(clear_slot_change(mod.slots[i]));
        }
    }
    return out;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>>
next_free_route(std::span<const std::uint8_t> sources, const Routes& routes_now) {
    // Sources are tried in the given order and non-sources are skipped. The pair is free if
    // neither slot routes it, whether or not a slot is free to take it.
    for (std::uint8_t s : sources) {
        if (!is_source(s)) {
            continue;
        }
        for (std::uint8_t d = 1; d <= kLastDestination; ++d) {
            if (!routes(routes_now[0], s, d) && !routes(routes_now[1], s, d)) {
                return std::make_pair(s, d);
            }
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> destination_options() {
    std::vector<std::uint8_t> out;
    for (std::uint8_t d = 1; d <= kLastDestination; ++d) {
        out.push_back(d);
    }
    return out;
}

std::optional<std::size_t> free_slot(const Routes& routes_now) {
    for (std::size_t i = 0; i < routes_now.size(); ++i) {
        if (!routes_now[i].in_use()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<KnobAssignment> knob_assignment(ModMatrixParams& mod, std::uint8_t selected_source,
                                              std::uint8_t destination) {
    // Only destinations 3..25 have knobs, so destinations 1 and 2 never get an assignment.
    if (!is_source(selected_source) || mod_destination_slot(destination) == kNone) {
        return std::nullopt;
    }
    const Routes now = route_snapshots(mod);
    std::optional<std::size_t> slot;
    // A slot that already routes the pair is chosen before any free slot, and the loop stops at
    // the first match.
    for (std::size_t i = 0; i < now.size() && !slot; ++i) {
        if (routes(now[i], selected_source, destination)) {
            slot = i;
        }
    }
    const bool exists = slot.has_value();
    if (!slot) {
        slot = free_slot(now);
    }
    if (!slot) {
        return std::nullopt;
    }
    ModSlotParams& target = mod.slots[*slot];
    KnobAssignment a;
    a.slot = *slot;
    a.amount = platform::params::ParamHandle(target.amt);
    // For an existing route, the click removes it and the drag list stays empty, but the amount
    // handle still lets a drag set its amount.
    if (exists) {
        a.click_changes = {clear_slot_change(target)};
    } else {
        a.click_changes = mod_slot_changes(target, selected_source, destination, 0.5f);
        a.drag_changes = mod_slot_changes(target, selected_source, destination, 0.0f);
    }
    return a;
}

} // namespace kelvar_ui::modulation
