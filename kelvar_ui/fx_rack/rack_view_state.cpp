/*
 * Updates the rack's view state from its messages and computes reorders. update changes only the
 * selection, drag and hover fields. A drop is answered with the parameter changes that
 * fx.order_changes builds for the new order, and the caller applies them. A parameter gesture is
 * returned as an edit.
 */
#include "kelvar_ui/fx_rack/rack_view_state.hpp"

#include <algorithm>
#include <type_traits>

namespace kelvar_ui::fx_rack {

using kelvar_dsp::params::fx::EffectOrder;

// Rvalue-qualified so it chains on a temporary, as in RackViewState{}.with_rotary_values(values).
RackViewState
RackViewState::with_rotary_values(std::shared_ptr<const kelvar_dsp::SharedValues> values) && {
    rotary_values = std::move(values);
    return std::move(*this);
}

std::optional<widgets::rotary_view::RotorPhases> RackViewState::rotor_values() const {
    // Without attached values there is nothing to read; otherwise published_rotor_phases decides
    // whether what is published is enough.
    if (!rotary_values) {
        return std::nullopt;
    }
    return widgets::rotary_view::published_rotor_phases(*rotary_values);
}

EffectOrder moved_effect(const EffectOrder& order, std::uint8_t kind, std::size_t position) {
    const auto from = std::find(order.begin(), order.end(), kind);
    if (from == order.end() || position >= order.size()) {
        return order;
    }
    EffectOrder moved = order;
    const std::size_t i = static_cast<std::size_t>(from - order.begin());
    // Only the first occurrence of kind moves. Example: in {0,1,6,2,3,4,7,5}, moving kind 1 to
    // position 5 rotates [1,6) left by one, giving {0,6,2,3,4,1,7,5}. Moving kind 5 from 7 to 0
    // rotates [0,8) right by one, giving {5,0,1,6,2,3,4,7}. When i == position, the copy is
    // returned unchanged.
    if (i < position) {
        std::rotate(moved.begin() + i, moved.begin() + i + 1, moved.begin() + position + 1);
    } else if (i > position) {
        std::rotate(moved.begin() + position, moved.begin() + i, moved.begin() + i + 1);
    }
    return moved;
}

RackOutcome RackViewState::update(const RackMessage& message,
                                  const kelvar_dsp::params::fx::FxParams& fx) {
    using M = RackMessage;
    return std::visit(
        [&](const auto& m) -> RackOutcome {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, ParamEdit>) {
                return RackOutcome::edit(m);
            } else if constexpr (std::is_same_v<T, M::Select>) {
                // Kinds at or past kRackSlots are ignored and the selection stays as it was.
                if (m.kind < kRackSlots) {
                    selected = m.kind;
                }
            } else if constexpr (std::is_same_v<T, M::GripPressed>) {
                if (m.kind < kRackSlots) {
                    selected = m.kind;
                    dragged = m.kind;
                }
            } else if constexpr (std::is_same_v<T, M::DragMoved>) {
                drag_y = m.y;
            } else if constexpr (std::is_same_v<T, M::HoverRow>) {
                hovered_row = m.row;
            } else if constexpr (std::is_same_v<T, M::UnhoverRow>) {
                // Clearing only a matching row means it does not matter whether one row's exit or
                // the next row's enter arrives first.
                if (hovered_row == m.row) {
                    hovered_row.reset();
                }
            } else if constexpr (std::is_same_v<T, M::Drop>) {
                const std::uint8_t d = dragged;
                // The drag ends before any check, so every drop, useful or not, clears it;
                // hovered_row is kept.
                dragged = kNoEffect;
                if (d == kNoEffect || !hovered_row || *hovered_row >= kRackSlots) {
                    return RackOutcome::nothing();
                }
                const EffectOrder order = fx.effect_order();
                const EffectOrder moved = moved_effect(order, d, *hovered_row);
                // Dropping onto the dragged effect's own row gives the same order and therefore no
                // changes.
                if (moved == order) {
                    return RackOutcome::nothing();
                }
                std::vector<kelvar_dsp::params::fx::EffectKind> kinds;
                for (std::uint8_t k : moved) {
                    kinds.push_back(static_cast<kelvar_dsp::params::fx::EffectKind>(k));
                }
                return RackOutcome::changes(fx.order_changes(kinds));
            } else if constexpr (std::is_same_v<T, M::Cancel>) {
                // A drag whose release may never come ends where it is.
                dragged = kNoEffect;
            }
            return RackOutcome::nothing();
        },
        message.variant);
}

} // namespace kelvar_ui::fx_rack
