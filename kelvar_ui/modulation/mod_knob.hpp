#pragma once

// The knobs of the effect panels that a modulation slot can drive, as the
// effects page makes them: the range the routes to the knob sweep as a ring
// in their sources' colours, the value the audio thread runs the parameter
// with as a dot on it, a drag on the ring that sets the first route's
// amount, the click and drag that add or remove a selected source's route,
// outlines while a source is dragged or selected, a tooltip listing the
// routes, and the hover that tells a source drag which knob it is over.
//
// The knob always sits at the same place in the element tree (inside its
// pointer area and its tooltip, which is empty when there is nothing to
// list), so a drag in progress survives a route appearing or going.

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/shared_values.hpp"
#include "kelvar_ui/modulation/mod_message.hpp"
#include "kelvar_ui/modulation/mod_routes.hpp"
#include "kelvar_ui/modulation/mod_source_chip.hpp"
#include "kelvar_ui/modulation/mod_state.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::modulation {

using kelvar_dsp::params::fx::FxParams;
using widgets::ParamHandle;

// What the modulation assignment reads when it makes a destination knob.
struct ModKnobContext {
    const ModulationState* state = nullptr;
    ModMatrixParams* mod = nullptr;
    const FxParams* fx = nullptr;
    // The 64 published offsets by destination; null: no live values.
    const kelvar_dsp::SharedValues* offsets = nullptr;
    TimePoint now;
};

// The normalized value the audio thread runs a knob slot's parameter with:
// its value moved by the published offset of its destination, while a slot
// routes to it (bypassed or not); none for a slot without a destination,
// without published offsets or without a route.
std::optional<float> modulated_value(const ModKnobContext& context, std::uint8_t knob_slot);

// Everything a destination knob shows and does beyond a plain knob.
struct ModKnobDressing {
    std::uint8_t destination = kNone;
    std::optional<widgets::ModRing> ring;
    std::optional<widgets::ModAssign> assign;
    std::optional<float> marker;
    std::optional<ParamHandle> ring_amount;
    std::optional<platform::gui::Colour> dashed_outline;
    bool highlighted = false;
    // The routes the tooltip lists; empty: no tooltip.
    std::vector<NumberedRoute> tooltip_routes;
    // "Drag the ring: {} amount" when a ring drag is offered.
    std::string ring_hint;
};

// None for a knob slot without a destination.
std::optional<ModKnobDressing> dress_mod_knob(const ModKnobContext& context,
                                              std::uint8_t knob_slot);
widgets::Knob dressed_knob(widgets::Knob knob, const ModKnobDressing& dressing);

// The amount of a route as the strip and the tooltips show it: as a switch
// threshold for the rotary speed and brake, plain otherwise.
std::string route_amount_text(std::uint8_t destination, float amount);
// "{source} → {destination}".
std::string route_title(const RouteSnapshot& route);

inline constexpr platform::gui::Colour kHintGrey = platform::gui::Colour::rgb8(126, 132, 140);

// The tooltip body listing the routes to a knob.
template <class M>
platform::gui::Element<M> route_tooltip(const ModKnobDressing& dressing) {
    using namespace platform::gui;
    auto lines = column<M>().spacing(theme::scaled_4());
    for (const NumberedRoute& r : dressing.tooltip_routes) {
        lines.push(row<M>()
                       .spacing(theme::scaled_8())
                       .align_items(Alignment::Centre)
                       .push(colour_swatch<M>(source_colour(r.route.source), 3.0f))
                       .push(Text(std::string(source_code(r.route.source)))
                                 .font(theme::FONT_MONO)
                                 .size(11.0f)
                                 .line_height(theme::LINE_HEIGHT)
                                 .colour(theme::TEXT_SECONDARY))
                       .push(Text(route_title(r.route))
                                 .size(11.0f)
                                 .line_height(theme::LINE_HEIGHT)
                                 .colour(theme::TEXT_PRIMARY))
                       .push(Text(route_amount_text(r.route.destination, r.route.amount))
                                 .font(theme::FONT_MONO)
                                 .size(11.0f)
                                 .line_height(theme::LINE_HEIGHT)
                                 .colour(theme::TEXT_PRIMARY))
                       .push(Text("slot " + std::to_string(r.slot))
                                 .size(11.0f)
                                 .line_height(theme::LINE_HEIGHT)
                                 .colour(kHintGrey)));
    }
    if (!dressing.ring_hint.empty()) {
        lines.push(
            Text(dressing.ring_hint).size(11.0f).line_height(theme::LINE_HEIGHT).colour(kHintGrey));
    }
    return Container<M>(std::move(lines))
        .padding({6.0f, 8.0f, 6.0f, 8.0f})
        .style(theme::tooltip_style());
}

// The knob for a knob slot: a plain knob whose gestures go out through
// `wrap_param` when the slot has no destination; else the dressed knob in
// its tooltip and pointer area, everything through `wrap_mod`.
template <class M>
platform::gui::Element<M> mod_knob(const ModKnobContext& context, std::uint8_t knob_slot,
                                   widgets::Knob knob,
                                   const std::function<M(ParamEdit)>& wrap_param,
                                   const std::function<M(ModMessage)>& wrap_mod) {
    using namespace platform::gui;
    const std::optional<ModKnobDressing> dressing = dress_mod_knob(context, knob_slot);
    if (!dressing) {
        return Element<ParamEdit>(std::move(knob)).map<M>(wrap_param);
    }
    Element<M> dial =
        Element<ParamEdit>(dressed_knob(std::move(knob), *dressing))
            .map<M>([wrap_mod](ParamEdit e) { return wrap_mod(ModMessage::param(e)); });
    Element<M> body = dressing->tooltip_routes.empty()
                          ? Element<M>(Space(SizeRule::fixed(0.0f), SizeRule::fixed(0.0f)))
                          : route_tooltip<M>(*dressing);
    constexpr float kTooltipGap = 4.0f;
    return PointerArea<M>(Tooltip<M>(std::move(dial), std::move(body), TooltipPosition::Above)
                              .gap(kTooltipGap))
        .on_enter(wrap_mod(ModMessage::hover_destination(dressing->destination)))
        .on_exit(wrap_mod(ModMessage::unhover_destination(dressing->destination)));
}

} // namespace kelvar_ui::modulation
