#pragma once

// The system clipboard as plain text. The window layer implements it;
// `NoClipboard` stands in where there is none.

#include <string>
#include <string_view>

namespace platform::gui {

// On success `text` holds what was read (empty after a write); on failure it
// holds the error text.
struct ClipboardResult {
    bool ok = false;
    std::string text;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual ClipboardResult read_text() = 0;
    virtual ClipboardResult write_text(std::string_view text) = 0;
};

class NoClipboard final : public Clipboard {
public:
    ClipboardResult read_text() override { return {false, "no clipboard"}; }
    ClipboardResult write_text(std::string_view) override { return {false, "no clipboard"}; }
};

} // namespace platform::gui
