#pragma once

// A clipboard in memory for tests; it can be made to fail.

#include "platform/gui_toolkit/clipboard.hpp"

namespace platform::gui {

class FakeClipboard final : public Clipboard {
public:
    std::string text;
    bool failing = false;
    // With `failing`: the clipboard cannot be reached at all.
    bool unreachable = false;

    ClipboardResult read_text() override {
        if (failing) {
            return {false, "unavailable", unreachable};
        }
        return {true, text};
    }
    ClipboardResult write_text(std::string_view t) override {
        if (failing) {
            return {false, "unavailable", unreachable};
        }
        text = std::string(t);
        return {true, {}};
    }
};

} // namespace platform::gui
