#pragma once

// The effect rack as the effects page shows it: the "Chain" list of the
// eight effects in rack order (a grip to drag by, the On pill, the name, the
// Mix knob and its value), the ghost row that follows the pointer while an
// effect is dragged, and beside the list the selected effect's panel under
// its name and On pill. Rebuilt from the parameters and the rack's view
// state on every redraw; a row's controls send their gestures, the row
// itself selection, hover and drag messages.

#include "kelvar_ui/fx_rack/rack_styles.hpp"
#include "kelvar_ui/fx_rack/rack_view_state.hpp"
#include "kelvar_ui/panels/effect_panel.hpp"
#include "kelvar_ui/panels/panel_hooks.hpp"
#include "kelvar_ui/panels/panel_values.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace kelvar_ui::fx_rack {

using panels::PanelHooks;
using platform::gui::Element;
using widgets::ParamHandle;

inline constexpr float kRowHeight = 30.0f;
inline constexpr float kRowSpacing = 3.0f;
inline constexpr float kChainWidth = 240.0f;
inline constexpr float kMixHeaderWidth = 68.0f;
inline constexpr float kMixValueWidth = 36.0f;
inline constexpr float kMixKnobSize = 24.0f;
inline constexpr const char* kGripGlyph = "\u283F";

// Where the ghost's top sits for the pointer's height in the list: its
// middle on the pointer, never above the list.
inline float ghost_top(float drag_y) {
    return std::max(drag_y - kRowHeight / 2.0f, 0.0f);
}

// The on/off pill the rows and the panel's title bar place.
using PowerPill =
    std::function<Element<ParamEdit>(ParamHandle on, platform::gui::Colour colour, bool compact)>;

// Row i of the chain list, showing effect kind k.
Element<RackMessage> rack_row(const RackViewState& state, std::size_t i, std::uint8_t k,
                              kelvar_dsp::params::fx::FxParams& fx, const PowerPill& power_pill);
// The floating copy of the dragged effect's row: grip, name and Mix value.
Element<RackMessage> rack_drag_ghost(const RackViewState& state, std::uint8_t d,
                                     kelvar_dsp::params::fx::FxParams& fx);
// The list's closing hint.
platform::gui::Text rack_hint();

// The whole section: the "Chain" panel and the selected effect's panel.
template <class M>
Element<M> fx_rack_page(const RackViewState& state, kelvar_dsp::params::fx::FxParams& fx,
                        std::function<M(RackMessage)> wrap_rack, const PanelHooks<M>& hooks) {
    using namespace platform::gui;
    const kelvar_dsp::params::fx::EffectOrder order = fx.effect_order();
    auto list =
        column<RackMessage>().spacing(kRowSpacing).width(SizeRule::fill()).height(SizeRule::fill());
    for (std::size_t i = 0; i < order.size(); ++i) {
        list.push(rack_row(state, i, order[i], fx, hooks.power_pill));
    }
    list.push(Space(SizeRule::fill(), SizeRule::fill()));
    list.push(rack_hint());
    auto layers = LayerStack<RackMessage>().width(SizeRule::fill()).height(SizeRule::fill());
    layers.push(std::move(list));
    if (state.dragged != kNoEffect) {
        layers.push(Pin<RackMessage>(rack_drag_ghost(state, state.dragged, fx),
                                     {0.0f, ghost_top(state.drag_y)}));
    }
    Element<M> chain_body =
        Element<RackMessage>(PointerArea<RackMessage>(std::move(layers)).on_move([](Point p) {
            return RackMessage::drag_moved(p.y);
        })).map<M>(std::move(wrap_rack));
    Element<M> mix_header = Text("Mix")
                                .size(11.0f)
                                .line_height(theme::LINE_HEIGHT)
                                .colour(theme::GREY_MID)
                                .width(SizeRule::fixed(kMixHeaderWidth));
    Element<M> chain =
        Container<M>(shell::titled_panel<M>(std::string("Chain"), std::move(mix_header),
                                            std::move(chain_body)))
            .width(SizeRule::fixed(kChainWidth))
            .height(SizeRule::fill());

    const std::uint8_t selected = state.selected < panels::kEffectCount ? state.selected : 0;
    Element<M> on_pill =
        hooks.power_pill(ParamHandle(panels::effect_on(fx, selected)), state.accent, true)
            .template map<M>(hooks.wrap_param);
    Element<M> panel = shell::titled_panel<M>(
        std::string(panels::effect_name(selected)), std::move(on_pill),
        panels::effect_panel<M>(selected, fx, state.accent, hooks, state.rotor_values()));
    return row<M>()
        .spacing(kRowSpacing)
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .push(std::move(chain))
        .push(std::move(panel));
}

} // namespace kelvar_ui::fx_rack
