/*
 * Keeps the one host gesture a control has begun and makes sure it gets exactly one End. begin and
 * end publish through the event sink they are given, while the destructor and move-assignment send
 * the End over the channel saved at begin, since no sink is at hand there.
 */
#include "kelvar_ui/widgets/open_gesture.hpp"

namespace kelvar_ui::widgets {

OpenGesture::OpenGesture(OpenGesture&& other) noexcept
    : param_(std::move(other.param_)), channel_(std::move(other.channel_)) {
    // Moving a std::optional leaves the source engaged, so it is cleared here; otherwise the
    // moved-from object's destructor would send a second End.
    other.param_.reset();
}

OpenGesture& OpenGesture::operator=(OpenGesture&& other) noexcept {
    if (this != &other) {
        // A gesture this object still holds is ended before it takes over the other's.
        send_end();
        param_ = std::move(other.param_);
        channel_ = std::move(other.channel_);
        other.param_.reset();
    }
    return *this;
}

void OpenGesture::begin(platform::gui::EventSink<ParamEdit>& sink, const ParamHandle& param) {
    end(sink);
    sink.publish(ParamEdit::begin(param));
    param_ = param;
    channel_ = sink.channel();
}

void OpenGesture::end(platform::gui::EventSink<ParamEdit>& sink) {
    if (param_) {
        sink.publish(ParamEdit::end(*param_));
        param_.reset();
    }
}

void OpenGesture::send_end() {
    if (param_) {
        channel_.send(ParamEdit::end(*param_));
        param_.reset();
    }
}

} // namespace kelvar_ui::widgets
