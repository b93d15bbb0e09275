/*
 * Subscriptions are flat lists of listeners: `listen` makes a list of one, `batch` splices the
 * lists of its parts in order, and `map` rewraps every filter so its message passes through a
 * conversion, so nesting never builds up. At dispatch, `collect` offers one event to each filter
 * in turn and keeps the messages of those that produce one. `map` is called on an rvalue and moves
 * each filter out, so the subscription it came from is spent afterwards.
 */
#pragma once

// Event listeners: filter functions over the window's event stream (with the
// capture status of each event) that an application subscribes to beside
// what its widgets receive.

#include "platform/gui_toolkit/event.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::gui {

template <class M>
using EventFilter = std::function<std::optional<M>(const UiEvent&, EventStatus)>;

template <class M>
struct EventListener {
    EventFilter<M> filter;
};

template <class M>
class Subscription {
public:
    static Subscription none() { return {}; }
    static Subscription listen(EventFilter<M> filter) {
        Subscription s;
        s.listeners_.push_back({std::move(filter)});
        return s;
    }
    static Subscription batch(std::vector<Subscription> parts) {
        Subscription s;
        for (Subscription& p : parts) {
            for (EventListener<M>& l : p.listeners_) {
                s.listeners_.push_back(std::move(l));
            }
        }
        return s;
    }

    template <class B>
    Subscription<B> map(std::function<B(M)> f) && {
        Subscription<B> out;
        for (EventListener<M>& l : listeners_) {
            out.add({[filter = std::move(l.filter), f](const UiEvent& e,
                                                       EventStatus status) -> std::optional<B> {
                if (std::optional<M> m = filter(e, status)) {
                    return f(std::move(*m));
                }
                return std::nullopt;
            }});
        }
        return out;
    }

    // The messages of every listener for one event, in listener order.
    std::vector<M> collect(const UiEvent& event, EventStatus status) const {
        std::vector<M> out;
        for (const EventListener<M>& l : listeners_) {
            // Filters that return nothing for this event are skipped; an empty subscription gives
            // an empty vector.
            if (std::optional<M> m = l.filter(event, status)) {
                out.push_back(std::move(*m));
            }
        }
        return out;
    }

    std::size_t size() const { return listeners_.size(); }
    void add(EventListener<M> listener) { listeners_.push_back(std::move(listener)); }

private:
    std::vector<EventListener<M>> listeners_;
};

} // namespace platform::gui
