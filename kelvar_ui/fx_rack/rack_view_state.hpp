#pragma once

// What the effect rack keeps between redraws: the selected effect (whose
// panel shows), the effect being dragged by its grip, the row under the
// pointer, the pointer's height in the list, the accent colour and the
// published rotor values for the rotary panel. Its update answers a gesture
// or the changes that store a new rack order; it changes no parameter itself.

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/shared_values.hpp"
#include "kelvar_ui/fx_rack/rack_message.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/param_outcome.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_geometry.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kelvar_ui::fx_rack {

using RackOutcome = widgets::ParamOutcome;

struct RackViewState {
    std::optional<std::size_t> hovered_row;
    platform::gui::Colour accent = theme::ACCENT;
    std::shared_ptr<const kelvar_dsp::SharedValues> rotary_values;
    float drag_y = 0.0f;
    std::uint8_t selected = 7; // the rotary
    std::uint8_t dragged = kNoEffect;

    // Attaches the published rotary display values (horn and drum phase, speed).
    RackViewState with_rotary_values(std::shared_ptr<const kelvar_dsp::SharedValues> values) &&;

    RackOutcome update(const RackMessage& message, const kelvar_dsp::params::fx::FxParams& fx);

    // The horn and drum phases while at least two finite values are published.
    std::optional<widgets::rotary_view::RotorPhases> rotor_values() const;
};

// The rack order with `kind` moved from where it is to `position` (the later
// entries move up, then the ones from `position` on move down); the order
// unchanged when `kind` is not in it or `position` is past the end.
kelvar_dsp::params::fx::EffectOrder moved_effect(const kelvar_dsp::params::fx::EffectOrder& order,
                                                 std::uint8_t kind, std::size_t position);

} // namespace kelvar_ui::fx_rack
