#pragma once

// The effect rack's messages: the gestures of a row's On pill and Mix knob,
// selecting a row, starting a drag at a grip, the pointer moving over and
// entering or leaving rows while dragging, the drop (any left-button release
// in the window, from the editor's subscription), and the cancel (the pointer
// left the window or the window lost the focus, so no release may follow).

#include "kelvar_ui/widgets/param_edit.hpp"

#include <cstddef>
#include <cstdint>
#include <variant>

namespace kelvar_ui::fx_rack {

using widgets::ParamEdit;

// Effect kinds as the rack numbers them: 0 Filter .. 7 Rotary.
inline constexpr std::uint8_t kRackSlots = 8;
// A kind that is none (nothing dragged).
inline constexpr std::uint8_t kNoEffect = 255;

struct RackMessage {
    // A press on a row that no control inside the row takes.
    struct Select {
        std::uint8_t kind = 0;
        friend bool operator==(const Select&, const Select&) = default;
    };
    struct GripPressed {
        std::uint8_t kind = 0;
        friend bool operator==(const GripPressed&, const GripPressed&) = default;
    };
    // Pointer y relative to the top of the chain list, logical pixels.
    struct DragMoved {
        float y = 0.0f;
        friend bool operator==(const DragMoved&, const DragMoved&) = default;
    };
    struct HoverRow {
        std::size_t row = 0;
        friend bool operator==(const HoverRow&, const HoverRow&) = default;
    };
    struct UnhoverRow {
        std::size_t row = 0;
        friend bool operator==(const UnhoverRow&, const UnhoverRow&) = default;
    };
    struct Drop {
        friend bool operator==(const Drop&, const Drop&) = default;
    };
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };

    // In this order: Param, Select, GripPressed, DragMoved, HoverRow, UnhoverRow, Drop, Cancel.
    using Variant =
        std::variant<ParamEdit, Select, GripPressed, DragMoved, HoverRow, UnhoverRow, Drop, Cancel>;
    Variant variant;

    friend bool operator==(const RackMessage&, const RackMessage&) = default;

    static RackMessage param(ParamEdit edit) { return {edit}; }
    static RackMessage select(std::uint8_t kind) { return {Select{kind}}; }
    static RackMessage grip_pressed(std::uint8_t kind) { return {GripPressed{kind}}; }
    static RackMessage drag_moved(float y) { return {DragMoved{y}}; }
    static RackMessage hover_row(std::size_t row) { return {HoverRow{row}}; }
    static RackMessage unhover_row(std::size_t row) { return {UnhoverRow{row}}; }
    static RackMessage drop() { return {Drop{}}; }
    static RackMessage cancel() { return {Cancel{}}; }
};

} // namespace kelvar_ui::fx_rack
