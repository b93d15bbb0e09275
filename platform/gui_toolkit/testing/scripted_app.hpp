#pragma once

// A small application for tests: its view and listeners are functions the
// test sets, its messages are strings, and it records every message it gets.

#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/text/embedded_fonts.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gui {

struct ScriptedApp {
    using Message = std::string;

    std::function<Element<Message>(const ScriptedApp&)> build;
    std::function<Subscription<Message>(const ScriptedApp&)> listen;
    std::function<UiTask<Message>(ScriptedApp&, const Message&)> react;
    std::vector<Message> received;
    int variant = 0; // a switch the test's view may read
    // Shared with the test, so it can be read after the runtime is gone.
    std::shared_ptr<std::vector<Message>> log = std::make_shared<std::vector<Message>>();

    UiTask<Message> update(Message m) {
        received.push_back(m);
        log->push_back(m);
        return react ? react(*this, m) : UiTask<Message>::none();
    }
    Element<Message> view() const { return build(*this); }
    Subscription<Message> subscription() const {
        return listen ? listen(*this) : Subscription<Message>::none();
    }
};

inline Settings scripted_settings() {
    Settings s;
    for (EmbeddedFontId id : editor_fonts()) {
        s.fonts.push_back(embedded_font(id).bytes);
    }
    return s;
}

// A clock for events: every call is 500 ms after the previous one (no two
// presses count as a double click unless the test says so).
struct TestClock {
    TimePoint now{};
    TimePoint next(std::chrono::milliseconds step = std::chrono::milliseconds(500)) {
        return now += step;
    }
};

} // namespace platform::gui
