#pragma once

// What a widget's event handling talks back through: published messages, the
// capture flag, redraw and layout requests, and the services of the window.

#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/clipboard.hpp"
#include "platform/gui_toolkit/pointer_control.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::gui {

struct EventOutcome {
    bool captured = false;
    bool redraw = false;
    std::optional<TimePoint> redraw_at;
    bool layout_invalid = false;

    void request_redraw_at(TimePoint t) {
        if (!redraw_at || t < *redraw_at) {
            redraw_at = t;
        }
    }
};

struct EventServices {
    TimePoint now;
    PointerControl* pointer = nullptr;
    Clipboard* clipboard = nullptr;
};

// Sends messages after the event that handed it out is over: the application
// receives them on its next update. A widget state keeps one to finish what it
// started when it is dropped (an open gesture, a hover the pointer never
// left). A default channel sends nowhere.
template <class M>
class Channel {
public:
    Channel() = default;
    explicit Channel(std::function<void(M)> send) : send_(std::move(send)) {}

    void send(M message) const {
        if (send_) {
            send_(std::move(message));
        }
    }
    explicit operator bool() const { return static_cast<bool>(send_); }

    // A channel for inner messages, mapped into this one's.
    template <class Inner>
    Channel<Inner> mapped(std::function<M(Inner)> map) const {
        if (!send_) {
            return {};
        }
        return Channel<Inner>(
            [send = send_, map = std::move(map)](Inner m) { send(map(std::move(m))); });
    }

private:
    std::function<void(M)> send_;
};

template <class M>
class EventSink {
public:
    using ChannelFactory = std::function<Channel<M>()>;

    EventSink(std::vector<M>& messages, EventOutcome& outcome, const EventServices& services,
              ChannelFactory channels)
        : messages_(&messages), outcome_(&outcome), services_(&services),
          channels_(std::move(channels)) {}

    void publish(M message) { messages_->push_back(std::move(message)); }
    std::vector<M>& messages() { return *messages_; }

    void capture() { outcome_->captured = true; }
    bool is_captured() const { return outcome_->captured; }
    void request_redraw() { outcome_->redraw = true; }
    void request_redraw_at(TimePoint t) { outcome_->request_redraw_at(t); }
    void invalidate_layout() { outcome_->layout_invalid = true; }

    TimePoint now() const { return services_->now; }
    PointerControl& pointer_control() const { return *services_->pointer; }
    Clipboard& clipboard() const { return *services_->clipboard; }
    Channel<M> channel() const { return channels_ ? channels_() : Channel<M>{}; }

    EventOutcome& outcome() const { return *outcome_; }
    const EventServices& services() const { return *services_; }

private:
    std::vector<M>* messages_;
    EventOutcome* outcome_;
    const EventServices* services_;
    ChannelFactory channels_;
};

} // namespace platform::gui
