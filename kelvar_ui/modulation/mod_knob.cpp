/*
 * Works out how a knob that drives a modulation destination is dressed, reading the modulation
 * state, matrix routes, effect parameters and published offsets from a ModKnobContext.
 * dress_mod_knob gathers the routes that reach the knob's destination and narrows them to the
 * selected source for the ring. It also decides the assignment gestures, ring drag, live marker,
 * outline, highlight and tooltip, and dressed_knob applies the result to a Knob. The ring edges
 * and the marker both go through offset_normalized, so they use the same mapping.
 */
#include "kelvar_ui/modulation/mod_knob.hpp"

#include "kelvar_dsp/params/matrix/mod_amount_text.hpp"
#include "kelvar_dsp/params/matrix/mod_enums.hpp"

#include <cmath>

namespace kelvar_ui::modulation {
namespace {

using kelvar_dsp::params::fx::ContinuousParameter;

// The rotary speed and brake flip at a threshold: their amounts read as one.
constexpr std::uint8_t kRotarySpeed = 1;
constexpr std::uint8_t kRotaryBrake = 2;
constexpr std::uint8_t kThresholdUnit = 3;
constexpr std::uint8_t kPlainUnit = 0;

// The normalized value of the destination's parameter moved by a normalized offset.
float offset_normalized(const FxParams& fx, std::uint8_t knob_slot,
                        const ContinuousParameter& param, float offset) {
    // fx.modulated_value applies the offset to the parameter's current value, and the result is
    // brought back to the normalized scale of the parameter's range.
    return param.range().normalize(fx.modulated_value(knob_slot, param.value(), offset));
}

// Linear de-duplication that keeps the colours in the order their routes come.
void add_colour(std::vector<platform::gui::Colour>& colours, platform::gui::Colour c) {
    for (const platform::gui::Colour& seen : colours) {
        if (seen == c) {
            return;
        }
    }
    colours.push_back(c);
}

} // namespace

std::string route_amount_text(std::uint8_t destination, float amount) {
    // Both rotary destinations show their amount in the threshold unit; every other destination
    // uses the plain unit.
    const bool threshold = destination == kRotarySpeed || destination == kRotaryBrake;
    return kelvar_dsp::params::matrix::mod_amount_text(threshold ? kThresholdUnit : kPlainUnit,
                                                       amount);
}

std::string route_title(const RouteSnapshot& route) {
    return std::string(source_label(route.source)) + " \u2192 " +
           std::string(kelvar_dsp::params::matrix::label(
               static_cast<kelvar_dsp::params::matrix::ModDestination>(route.destination)));
}

std::optional<float> modulated_value(const ModKnobContext& context, std::uint8_t knob_slot) {
    const std::uint8_t d = mod_destination_for(knob_slot);
    // Unlike dress_mod_knob, this needs the published offsets but not the modulation state.
    if (d == kNone || context.offsets == nullptr || context.mod == nullptr ||
        context.fx == nullptr) {
        return std::nullopt;
    }
    const ContinuousParameter* param = context.fx->destination_parameter(knob_slot);
    if (param == nullptr || routes_to_destination(route_snapshots(*context.mod), d).empty()) {
        return std::nullopt;
    }
    return offset_normalized(*context.fx, knob_slot, *param, context.offsets->get(d));
}

std::optional<ModKnobDressing> dress_mod_knob(const ModKnobContext& context,
                                              std::uint8_t knob_slot) {
    const std::uint8_t d = mod_destination_for(knob_slot);
    if (d == kNone || context.state == nullptr || context.mod == nullptr || context.fx == nullptr) {
        return std::nullopt;
    }
    const ContinuousParameter* param = context.fx->destination_parameter(knob_slot);
    if (param == nullptr) {
        return std::nullopt;
    }
    const ModulationState& state = *context.state;
    const Routes routes = route_snapshots(*context.mod);
    const std::vector<NumberedRoute> reaching = routes_to_destination(routes, d);
    // reaching drives the marker, the ring drag and the tooltip; shown, filtered by the selected
    // source, drives only the ring's span and colours.
    const std::vector<NumberedRoute> shown = routes_of_source(reaching, state.selected_source);

    ModKnobDressing dressing;
    dressing.destination = d;
    if (const auto range = mod_range(shown, d)) {
        widgets::ModRing ring;
        ring.low = offset_normalized(*context.fx, knob_slot, *param, range->first);
        ring.high = offset_normalized(*context.fx, knob_slot, *param, range->second);
        for (const NumberedRoute& r : shown) {
            add_colour(ring.colours, source_colour(r.route.source));
        }
        dressing.ring = std::move(ring);
    }

    const bool selecting = is_source(state.selected_source);
    const bool dragging = is_source(state.dragged_source);
    std::optional<KnobAssignment> assignment;
    // The assignment is looked up only while a source is selected, and knob_assignment may still
    // return none.
    if (selecting) {
        assignment = knob_assignment(*context.mod, state.selected_source, d);
    }
    if (assignment) {
        dressing.assign = widgets::ModAssign{assignment->drag_changes, assignment->click_changes,
                                             assignment->amount};
    }
    if (!selecting && !reaching.empty()) {
        const NumberedRoute& first = reaching.front();
        // Route slot numbers start at 1, hence the - 1 when indexing mod->slots.
        dressing.ring_amount = ParamHandle(context.mod->slots[first.slot - 1].amt);
        dressing.ring_hint =
            "Drag the ring: " + std::string(source_label(first.route.source)) + " amount";
    }
    if (context.offsets != nullptr && !reaching.empty()) {
        dressing.marker =
            offset_normalized(*context.fx, knob_slot, *param, context.offsets->get(d));
    }
    // A drag in progress outranks a selection for the outline colour.
    if (dragging) {
        dressing.dashed_outline = source_colour(state.dragged_source);
    } else if (assignment) {
        dressing.dashed_outline = source_colour(state.selected_source);
    }
    dressing.highlighted = state.destination_highlighted(d, routes, context.now);
    if (!selecting && !dragging) {
        dressing.tooltip_routes = reaching;
    } else {
        // The hint is only set while no source is selected, but a drag without a selection still
        // has to clear it.
        dressing.ring_hint.clear();
    }
    return dressing;
}

widgets::Knob dressed_knob(widgets::Knob knob, const ModKnobDressing& dressing) {
    // Every dressing field is passed on, empty optionals included.
    return std::move(knob)
        .mod_ring(dressing.ring)
        .mod_assign(dressing.assign)
        .mod_marker(dressing.marker)
        .ring_amount(dressing.ring_amount)
        .dashed_outline(dressing.dashed_outline)
        .highlighted(dressing.highlighted);
}

} // namespace kelvar_ui::modulation
