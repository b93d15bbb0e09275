/*
 * Defines the one message type of the modulation controls as a variant. A ParamEdit passes on its
 * own tag, and the fifteen alternatives after it take tags 4..18 in declaration order. Each
 * alternative is a small value struct with defaulted equality, so whole messages and lists of them
 * compare with ==. The static factories wrap one alternative in a ModMessage. tag() derives the
 * tag from the variant index plus 3, so inserting or reordering alternatives shifts every later
 * tag.
 */
#pragma once

// The modulation messages of the effects page: the gestures of the controls
// in the modulation strip and of modulatable knobs (a `ParamEdit`, whose tag
// is the message's tag 0..3), the pointer road of a source drag, hovering,
// selecting, pinning and clearing routes, and dismissing the error notice.

#include "kelvar_ui/widgets/param_edit.hpp"

#include <cstdint>
#include <variant>

namespace kelvar_ui::modulation {

using widgets::ParamEdit;

// A message is a plain value; equality compares the active alternative and then its fields.
struct ModMessage {
    // Logical window coordinates.
    struct CursorMoved {
        float x = 0.0f;
        float y = 0.0f;
        friend bool operator==(const CursorMoved&, const CursorMoved&) = default;
    };
    // An empty alternative carries nothing but its place in the variant, which fixes its tag.
    struct DragReleased {
        friend bool operator==(const DragReleased&, const DragReleased&) = default;
    };
    struct DragCancelled {
        friend bool operator==(const DragCancelled&, const DragCancelled&) = default;
    };
    struct ClearSelection {
        friend bool operator==(const ClearSelection&, const ClearSelection&) = default;
    };
    struct DragStarted {
        // The source index is stored as given; nothing here checks it against kSourceCount.
        std::uint8_t source = 0;
        friend bool operator==(const DragStarted&, const DragStarted&) = default;
    };
    struct HoverSource {
        std::uint8_t source = 0;
        friend bool operator==(const HoverSource&, const HoverSource&) = default;
    };
    struct UnhoverSource {
        std::uint8_t source = 0;
        friend bool operator==(const UnhoverSource&, const UnhoverSource&) = default;
    };
    struct HoverDestination {
        // These carry destination indices, not knob slots.
        std::uint8_t destination = 0;
        friend bool operator==(const HoverDestination&, const HoverDestination&) = default;
    };
    struct UnhoverDestination {
        std::uint8_t destination = 0;
        friend bool operator==(const UnhoverDestination&, const UnhoverDestination&) = default;
    };
    struct ToggleRoute {
        std::uint8_t destination = 0;
        friend bool operator==(const ToggleRoute&, const ToggleRoute&) = default;
    };
    struct Pin {
        // The slot is stored unchecked.
        std::uint64_t slot = 0;
        friend bool operator==(const Pin&, const Pin&) = default;
    };
    struct Unpin {
        std::uint64_t slot = 0;
        friend bool operator==(const Unpin&, const Unpin&) = default;
    };
    struct QuickAssign {
        friend bool operator==(const QuickAssign&, const QuickAssign&) = default;
    };
    struct ClearSlot {
        std::uint64_t slot = 0;
        friend bool operator==(const ClearSlot&, const ClearSlot&) = default;
    };
    struct DismissError {
        friend bool operator==(const DismissError&, const DismissError&) = default;
    };

    // The alternatives in tag order; a ParamEdit stands for tags 0..3.
    using Variant =
        std::variant<ParamEdit, CursorMoved, DragReleased, DragCancelled, ClearSelection,
                     DragStarted, HoverSource, UnhoverSource, HoverDestination, UnhoverDestination,
                     ToggleRoute, Pin, Unpin, QuickAssign, ClearSlot, DismissError>;
    Variant variant;

    // Two messages are equal only when they hold the same alternative with equal fields, so a
    // hover and an unhover of the same destination differ.
    friend bool operator==(const ModMessage&, const ModMessage&) = default;

    // The message's tag: 0..3 for the gesture (its own tag), 4..18 after it.
    std::uint32_t tag() const;

    // Each factory brace-initialises the single variant member with one alternative.
    static ModMessage param(ParamEdit edit) { return {edit}; }
    static ModMessage cursor_moved(float x, float y) { return {CursorMoved{x, y}}; }
    static ModMessage drag_released() { return {DragReleased{}}; }
    static ModMessage drag_cancelled() { return {DragCancelled{}}; }
    static ModMessage clear_selection() { return {ClearSelection{}}; }
    static ModMessage drag_started(std::uint8_t source) { return {DragStarted{source}}; }
    static ModMessage hover_source(std::uint8_t source) { return {HoverSource{source}}; }
    static ModMessage unhover_source(std::uint8_t source) { return {UnhoverSource{source}}; }
    static ModMessage hover_destination(std::uint8_t d) { return {HoverDestination{d}}; }
    static ModMessage unhover_destination(std::uint8_t d) { return {UnhoverDestination{d}}; }
    static ModMessage toggle_route(std::uint8_t d) { return {ToggleRoute{d}}; }
    static ModMessage pin(std::uint64_t slot) { return {Pin{slot}}; }
    static ModMessage unpin(std::uint64_t slot) { return {Unpin{slot}}; }
    static ModMessage quick_assign() { return {QuickAssign{}}; }
    static ModMessage clear_slot(std::uint64_t slot) { return {ClearSlot{slot}}; }
    static ModMessage dismiss_error() { return {DismissError{}}; }
};

} // namespace kelvar_ui::modulation
