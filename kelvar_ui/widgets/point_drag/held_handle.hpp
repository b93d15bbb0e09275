#pragma once

// What a handle drag holds from its press to its release: the view's own
// name for the handle (its role: "echo point", "low-cut point", ...) and the
// parameters the drag moves, each with its open host gesture. Both are fixed
// at the press, so when the view's handle list changes shape during the drag
// (a sync setting switched by automation drops a handle in front of the
// dragged one) the drag keeps moving what it grabbed. Every Begin is closed
// by one End: at the release, at a new press, or when the view's state is
// dropped (sent through the sink's channel then).

#include "kelvar_ui/widgets/open_gesture.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "platform/gui_toolkit/event_sink.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kelvar_ui::widgets::point_drag {

using ParamSink = platform::gui::EventSink<ParamEdit>;

class HeldHandle {
public:
    // The most parameters one handle moves.
    static constexpr std::size_t kMaxParams = 3;

    HeldHandle() = default;
    // Ends the open gestures in the order they began.
    ~HeldHandle();
    HeldHandle(HeldHandle&& other) noexcept;
    HeldHandle& operator=(HeldHandle&& other) noexcept;

    // Begin for each parameter in order (at most kMaxParams are taken; a
    // handle without a parameter is skipped and keeps its place); a drag
    // still held is ended first.
    void grab(ParamSink& sink, std::uint8_t role, std::initializer_list<ParamHandle> params);
    // End for each parameter in order; nothing when nothing is held.
    void release(ParamSink& sink);

    bool held() const { return held_; }
    std::uint8_t role() const { return role_; }
    // Parameter i as fixed at the press; null past the ones grabbed, for a
    // skipped one, or when nothing is held.
    const ParamHandle* param(std::size_t i) const;

private:
    std::array<OpenGesture, kMaxParams> gestures_;
    std::uint8_t role_ = 0;
    bool held_ = false;
};

} // namespace kelvar_ui::widgets::point_drag
