/*
 * Keeps the host gestures of one handle drag: grab opens up to three in order, release closes them
 * in the same order, and destruction closes whatever is still open.
 */
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"

#include <utility>

namespace kelvar_ui::widgets::point_drag {

HeldHandle::~HeldHandle() {
    // Members die last to first; moving each out in order sends the Ends in
    // the order the Begins went.
    for (OpenGesture& gesture : gestures_) {
        OpenGesture ending = std::move(gesture);
    }
}

// The source's held_ is cleared so it reports nothing held; the test expects a moved-from hold to
// send no Ends of its own.
HeldHandle::HeldHandle(HeldHandle&& other) noexcept
    : gestures_(std::move(other.gestures_)), role_(other.role_),
      held_(std::exchange(other.held_, false)) {}

HeldHandle& HeldHandle::operator=(HeldHandle&& other) noexcept {
    if (this != &other) {
        gestures_ = std::move(other.gestures_);
        role_ = other.role_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void HeldHandle::grab(ParamSink& sink, std::uint8_t role,
                      std::initializer_list<ParamHandle> params) {
    // Releasing first puts the Ends of a drag still held before the new Begins, so two host
    // gestures never interleave.
    release(sink);
    role_ = role;
    held_ = true;
    std::size_t i = 0;
    for (const ParamHandle& param : params) {
        if (i == kMaxParams) {
            break;
        }
        if (param.valid()) {
            gestures_[i].begin(sink, param);
        }
        ++i;
    }
}

void HeldHandle::release(ParamSink& sink) {
    for (OpenGesture& gesture : gestures_) {
        // The test expects ending a gesture that is not open to send nothing, which keeps a second
        // release quiet.
        gesture.end(sink);
    }
    held_ = false;
}

const ParamHandle* HeldHandle::param(std::size_t i) const {
    if (!held_ || i >= kMaxParams || !gestures_[i].is_open()) {
        return nullptr;
    }
    return &*gestures_[i].param();
}

} // namespace kelvar_ui::widgets::point_drag
