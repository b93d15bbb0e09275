#pragma once

// An event sink for tests of a widget's event handling without a runtime:
// published messages, messages sent later through channels (after the event,
// or when a state is dropped), the outcome flags, a fake pointer control and
// clipboard, and a clock.

#include "platform/gui_toolkit/event_sink.hpp"
#include "platform/gui_toolkit/testing/fake_clipboard.hpp"
#include "platform/gui_toolkit/testing/fake_pointer_control.hpp"

#include <vector>

namespace platform::gui {

template <class M>
struct SinkFixture {
    std::vector<M> messages;
    std::vector<M> later;
    EventOutcome outcome;
    EventServices services;
    FakePointerControl pointer;
    FakeClipboard clipboard;

    SinkFixture() {
        services.pointer = &pointer;
        services.clipboard = &clipboard;
    }
    SinkFixture(const SinkFixture&) = delete;
    SinkFixture& operator=(const SinkFixture&) = delete;

    EventSink<M> sink() {
        return EventSink<M>(messages, outcome, services, [this] {
            return Channel<M>([this](M m) { later.push_back(std::move(m)); });
        });
    }
    // Everything published so far, and clears it.
    std::vector<M> take() {
        std::vector<M> out;
        out.swap(messages);
        return out;
    }
};

} // namespace platform::gui
