#pragma once

// The system clipboard as plain text. The window layer implements it;
// `NoClipboard` stands in where there is none.

#include <string>
#include <string_view>

namespace platform::gui {

// On success `text` holds what was read (empty after a write); on failure it
// holds the system's description of the failure.
struct ClipboardResult {
    bool ok = false;
    std::string text;
    // On failure: the clipboard itself could not be reached (opened), as
    // opposed to the transfer of the text failing.
    bool unreachable = false;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual ClipboardResult read_text() = 0;
    virtual ClipboardResult write_text(std::string_view text) = 0;
};

class NoClipboard final : public Clipboard {
public:
    ClipboardResult read_text() override { return {false, "no clipboard", true}; }
    ClipboardResult write_text(std::string_view) override { return {false, "no clipboard", true}; }
};

} // namespace platform::gui
