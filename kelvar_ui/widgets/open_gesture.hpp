#pragma once

// A host gesture a control has begun and must end. Holding it in the
// control's widget state makes the End certain: when the state is dropped
// mid-gesture (the view changed shape, the editor closed) the destructor
// sends the End, which reaches the editor's update like any other message.

#include "kelvar_ui/widgets/param_edit.hpp"
#include "platform/gui_toolkit/event_sink.hpp"

#include <optional>

namespace kelvar_ui::widgets {

class OpenGesture {
public:
    OpenGesture() = default;
    ~OpenGesture() { send_end(); }
    OpenGesture(OpenGesture&& other) noexcept;
    OpenGesture& operator=(OpenGesture&& other) noexcept;
    OpenGesture(const OpenGesture&) = delete;
    OpenGesture& operator=(const OpenGesture&) = delete;

    // Publishes Begin. A gesture still open is ended first, so that every
    // Begin is followed by exactly one End.
    void begin(platform::gui::EventSink<ParamEdit>& sink, const ParamHandle& param);
    // Publishes End when a gesture is open.
    void end(platform::gui::EventSink<ParamEdit>& sink);

    bool is_open() const { return param_.has_value(); }
    const std::optional<ParamHandle>& param() const { return param_; }

private:
    void send_end();

    std::optional<ParamHandle> param_;
    platform::gui::Channel<ParamEdit> channel_;
};

} // namespace kelvar_ui::widgets
